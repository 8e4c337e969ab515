// The splash and the migration window.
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
