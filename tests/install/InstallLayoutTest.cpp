// Where the program finds its modules and its guide: beside the executable
// in a build tree, in the installed folders relative to it otherwise.
#include "install/InstallLayout.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace cb;

namespace {

void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

TEST(InstallLayout, ModulesBesideTheExecutableThenInTheInstalledFolder)
{
    EXPECT_EQ(moduleFolders("/opt/cb/bin"), QStringList({"/opt/cb/bin", "/opt/cb/lib/cuttlebox"}));
    EXPECT_EQ(moduleFolders("/home/u/src/build"), QStringList({"/home/u/src/build", "/home/u/src/lib/cuttlebox"}));
}

TEST(InstallLayout, GuideBesideTheExecutableFirstThenInstalledThenTheBesidePath)
{
    QTemporaryDir root;
    const QString bin = root.filePath("usr/bin");
    const QString beside = bin + "/help/cuttlebox.html";
    const QString installed = root.filePath("usr/share/cuttlebox/help/cuttlebox.html");
    QDir().mkpath(bin);

    // Neither: the path beside the executable, for the message that names it.
    EXPECT_EQ(helpGuideFile(bin), beside);
    touch(installed);
    EXPECT_EQ(helpGuideFile(bin), installed);
    touch(beside);
    EXPECT_EQ(helpGuideFile(bin), beside);
}

TEST(InstallLayout, DesktopEntryIdIsReverseDns)
{
    const QStringList parts = desktopEntryId().split('.');
    ASSERT_GE(parts.size(), 3);
    EXPECT_EQ(parts.last(), "Cuttlebox");
}
