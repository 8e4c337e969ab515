// The splash and the migration window, and the console answers.
#include "app/CommandLine.h"
#include "app/SplashWindow.h"
#include "app/UpdateWindow.h"

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace cb;

TEST(StartWindows, SplashWithoutPictureSaysSo)
{
    QTemporaryDir program;
    TfrmSplash splash(program.path());
    EXPECT_FALSE(splash.hasPicture());
    EXPECT_EQ(splash.panelCaption(), "Error loading splash image");
    EXPECT_EQ(splash.size(), QSize(404, 212));
    splash.setProgress(90);
    EXPECT_EQ(splash.findChild<QProgressBar*>("progress")->value(), 90);
}

TEST(StartWindows, SplashShowsThePicture)
{
    QTemporaryDir program;
    QImage picture(400, 192, QImage::Format_RGB32);
    picture.fill(QColor(20, 60, 120));
    ASSERT_TRUE(picture.save(program.filePath("splash40.jpg"), "JPG"));
    TfrmSplash splash(program.path());
    EXPECT_TRUE(splash.hasPicture());
    EXPECT_EQ(splash.panelCaption(), "");
}

TEST(StartWindows, UpdateWindowShowsThePhase)
{
    TfrmUpdate update;
    EXPECT_EQ(update.windowTitle(), "Database Upgrade....");
    update.setPhase("Modifying ClipData Table");
    EXPECT_EQ(update.findChild<QLabel*>("Label1")->text(), "Modifying ClipData Table");
}

TEST(StartWindows, ConsoleRequests)
{
    char prog[] = "cuttlebox", help[] = "--help", version[] = "--version", local[] = "-LOCAL";
    char* a[] = {prog, local, help};
    EXPECT_EQ(consoleRequest(3, a), ConsoleRequest::Help);
    char* b[] = {prog, version};
    EXPECT_EQ(consoleRequest(2, b), ConsoleRequest::Version);
    char* c[] = {prog, local};
    EXPECT_EQ(consoleRequest(2, c), ConsoleRequest::None);
    EXPECT_EQ(helpText("/usr/bin/cuttlebox").rfind("Usage: cuttlebox [-LOCAL]", 0), 0u);
}
