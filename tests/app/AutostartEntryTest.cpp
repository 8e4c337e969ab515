// The autostart desktop file that starts the program with the session.
#include "app/AutostartEntry.h"
#include "install/InstallLayout.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace cb;

TEST(AutostartEntry, ExecValueQuotesOnlyWhenNeeded)
{
    const std::pair<QString, QString> cases[] = {
        {"/usr/bin/cuttlebox", "/usr/bin/cuttlebox"},
        {"/opt/My Apps/cuttlebox", "\"/opt/My Apps/cuttlebox\""},
        {"/opt/a$b/cuttlebox", "\"/opt/a\\\\$b/cuttlebox\""},
        {"/opt/say \"hi\"/cb", "\"/opt/say \\\\\"hi\\\\\"/cb\""},
        {"/opt/100%/cb", "/opt/100%%/cb"},
    };
    for (const auto& [path, exec] : cases)
        EXPECT_EQ(desktopExecValue(path), exec) << path.toStdString();
}

TEST(AutostartEntry, AddWritesTheFileAndRemoveDeletesIt)
{
    const QString path = autostartFilePath();
    EXPECT_TRUE(path.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)));
    EXPECT_TRUE(path.endsWith("/autostart/cuttlebox.desktop"));
    removeAutostartEntry();
    EXPECT_FALSE(hasAutostartEntry());

    ASSERT_TRUE(addAutostartEntry("/opt/Cutt lebox/cuttlebox"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("\nType=Application\n"));
    EXPECT_TRUE(text.contains("\nName=Cuttlebox\n"));
    EXPECT_TRUE(text.contains("\nExec=\"/opt/Cutt lebox/cuttlebox\"\n"));
    EXPECT_TRUE(text.contains("\nIcon=" + desktopEntryId() + "\n"));
    // As the desktop's own checker reads it.
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start("desktop-file-validate", {path});
    ASSERT_TRUE(validate.waitForFinished(10000)) << "desktop-file-validate did not run";
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();

    removeAutostartEntry();
    EXPECT_FALSE(hasAutostartEntry());
    removeAutostartEntry(); // removing twice is harmless
}
