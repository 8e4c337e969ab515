// Where the database lives: the rules in their order, the write-back, and a
// clear error for a folder that cannot be used.
#include "app/DataFolder.h"
#include "app/ShellRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace cb;

namespace {

struct DataFolderTest : ::testing::Test {
    QTemporaryDir root;
    QString program, dataHome, other;
    ShellRegistry registry{root.filePath(QStringLiteral("conf/Cuttlebox.conf"))};

    void SetUp() override
    {
        program = root.filePath(QStringLiteral("bin"));
        dataHome = root.filePath(QStringLiteral("share"));
        other = root.filePath(QStringLiteral("elsewhere"));
        for (const QString& d : {program, dataHome, other})
            QDir().mkpath(d);
    }

    DataFolderInputs inputs(const QString& commandLine = {}) const
    {
        return {program, commandLine.isEmpty() ? program + QStringLiteral("/cuttlebox") : commandLine, dataHome};
    }

    void touch(const QString& path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
};

} // namespace

TEST_F(DataFolderTest, RulesInTheirOrder)
{
    const QString defaultFolder = dataHome + QStringLiteral("/Cuttlebox");
    struct Case {
        const char* what;
        bool dbBesideProgram;
        QString commandLine;
        QString dataDir;
        QString expected;
        QString dataDirAfter;
    };
    const QString exe = program + QStringLiteral("/cuttlebox");
    const Case cases[] = {
        {"portable database wins over everything", true, exe + " -LOCAL", other, program, other},
        {"-LOCAL as an argument", false, exe + " -LOCAL", other, program, other},
        {"-LOCAL inside another argument", false, exe + " --x=a-LOCALb", "", program, ""},
        {"lower-case switch is not recognised", false, exe + " -local", other, other, other},
        {"DataDir that exists", false, exe, other, other, other},
        {"DataDir with a trailing slash", false, exe, other + "/", other, other + "/"},
        {"DataDir that no longer exists", false, exe, root.filePath("gone"), defaultFolder, defaultFolder},
        {"nothing set", false, exe, "", defaultFolder, defaultFolder},
    };
    for (const Case& c : cases) {
        QFile::remove(program + "/cuttlebox.db3");
        if (c.dbBesideProgram)
            touch(program + "/cuttlebox.db3");
        QFile::remove(registry.filePath());
        if (!c.dataDir.isEmpty())
            registry.write("DataDir", c.dataDir);
        EXPECT_EQ(locateDataFolder(inputs(c.commandLine), registry), c.expected) << c.what;
        EXPECT_EQ(registry.read("DataDir"), c.dataDirAfter) << c.what;
    }
}

TEST_F(DataFolderTest, AChosenFolderThatCannotBeWrittenGivesWayToTheDefault)
{
    // /sys takes no new file even from root; a folder without write
    // permission stands for it too where the tests do not run as root.
    const QString readOnly = root.filePath(QStringLiteral("read-only"));
    QDir().mkpath(readOnly);
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QStringList unwritable{QStringLiteral("/sys")};
    if (::geteuid() != 0)
        unwritable << readOnly;
    const QString defaultFolder = dataHome + QStringLiteral("/Cuttlebox");
    const QString aFile = root.filePath(QStringLiteral("a-file"));
    touch(aFile);
    struct Case {
        QString what;
        QString programFolder;
        QString commandLine;
        QString dataDir;
        QString reason;
    };
    QList<Case> cases;
    for (const QString& folder : unwritable) {
        cases.append({"DataDir " + folder, program, program + "/cuttlebox", folder, "Permission denied"});
        cases.append({"-LOCAL in " + folder, folder, folder + "/cuttlebox -LOCAL", other, "Permission denied"});
    }
    for (const Case& c : cases) {
        QFile::remove(registry.filePath());
        registry.write("DataDir", c.dataDir);
        UnusableDataFolder unusable;
        const DataFolderInputs in{c.programFolder, c.commandLine, dataHome};
        EXPECT_EQ(locateDataFolder(in, registry, &unusable), defaultFolder) << c.what.toStdString();
        // DataDir still names the user's choice, for the next start.
        EXPECT_EQ(registry.read("DataDir"), c.dataDir) << c.what.toStdString();
        const QString chosen = c.commandLine.contains("-LOCAL") ? c.programFolder : c.dataDir;
        EXPECT_EQ(unusable.folder, chosen) << c.what.toStdString();
        EXPECT_EQ(unusable.reason, c.reason) << c.what.toStdString();
        const QString text = unusableDataFolderText(unusable, defaultFolder);
        EXPECT_TRUE(text.contains(chosen) && text.contains(defaultFolder) && text.contains(c.reason))
            << text.toStdString();
    }
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // A folder that works is taken without a word.
    registry.write("DataDir", other);
    UnusableDataFolder unusable;
    EXPECT_EQ(locateDataFolder(inputs(), registry, &unusable), other);
    EXPECT_TRUE(unusable.folder.isEmpty());
    EXPECT_EQ(dataFolderProblem(aFile), "it is not a folder");
    EXPECT_EQ(dataFolderProblem(other), "");
}

TEST_F(DataFolderTest, DefaultFolderIsCreatedPrivate)
{
    const QString folder = locateDataFolder(inputs(), registry);
    EXPECT_EQ(folder, dataHome + "/Cuttlebox");
    const QFileInfo info(folder);
    ASSERT_TRUE(info.isDir());
    EXPECT_EQ(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
                                    | QFileDevice::ExeOther),
              QFileDevice::Permissions());
}

TEST_F(DataFolderTest, NoDataLocationFallsBackToProgramFolder)
{
    DataFolderInputs in = inputs();
    in.defaultBase.clear();
    EXPECT_EQ(locateDataFolder(in, registry), program);
    EXPECT_EQ(registry.read("DataDir"), program);
}

TEST_F(DataFolderTest, UnusableFolderGivesAnErrorNamingIt)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write anywhere";
    // A data home where nothing can be created.
    QFile::setPermissions(dataHome, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    try {
        locateDataFolder(inputs(), registry);
        FAIL() << "no error";
    } catch (const DataFolderError& e) {
        EXPECT_TRUE(e.text().contains(dataHome + "/Cuttlebox")) << e.text().toStdString();
    }
    EXPECT_EQ(registry.read("DataDir"), "");
    QFile::setPermissions(dataHome, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(DataFolderTest, FileInPlaceOfTheFolderGivesAnErrorNamingIt)
{
    // Works for root too: a plain file where the folder should be.
    touch(dataHome + "/Cuttlebox");
    try {
        locateDataFolder(inputs(), registry);
        FAIL() << "no error";
    } catch (const DataFolderError& e) {
        EXPECT_TRUE(e.text().contains(dataHome + "/Cuttlebox")) << e.text().toStdString();
    }
}
