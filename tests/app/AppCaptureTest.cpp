// Capture in the composed main window on the simulated desktop: a change made
// by another program becomes a clip in the database, at the top of the list
// and in the viewer; the capture switch off stores nothing; the menu items
// stay in step with each other and with the stored setting.
#include "app/AppContext.h"
#include "app/CommandSet.h"
#include "app/Composition.h"
#include "app/ShellRegistry.h"
#include "app/PauseWiring.h"
#include "app/TfrmMain.h"
#include "app/TrayController.h"
#include "browse/BrowsePanes.h"
#include "browse/ClipListModel.h"
#include "capture/CaptureCycle.h"
#include "capture/CaptureLimits.h"
#include "capture/CapturePause.h"
#include "capture/ClipCreator.h"
#include "platform/sim/ScriptedPrompter.h"
#include "platform/sim/SimDesktop.h"
#include "store/ClipRows.h"
#include "store/SettingsTable.h"
#include "viewer/ClipViewer.h"
#include "CaptureWindowFixture.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace cb;

namespace {

struct AppCaptureTest : apptest::CaptureWindowFixture {
    QStringList storedNames() const
    {
        QStringList names;
        for (const ClipRecord& r : clipsInCategory(ctx->store, ctx->session.defaultCategoryId))
            names << r.name;
        return names;
    }
};

} // namespace

TEST_F(AppCaptureTest, CopyElsewhereIsStoredListedAndShown)
{
    EXPECT_EQ(ctx->session.mainWindow, WindowId(main->winId()));
    BrowsePanes* browse = main->panes().browse;
    ASSERT_TRUE(browse);
    ASSERT_EQ(browse->selectedCategoryId(), ctx->session.defaultCategoryId);
    const int rowsBefore = browse->clipModel()->rowCount();

    copyElsewhere("captured from the editor");

    const QList<ClipRecord> clips = clipsInCategory(ctx->store, ctx->session.defaultCategoryId);
    ASSERT_FALSE(clips.isEmpty());
    const auto it = std::find_if(clips.begin(), clips.end(),
                                 [](const ClipRecord& r) { return r.name == "captured from the editor"; });
    ASSERT_NE(it, clips.end()) << storedNames().join(" | ").toStdString();
    EXPECT_EQ(it->type, "Text");
    EXPECT_EQ(it->window, "notes.txt - Editor");

    ClipListModel* list = browse->clipModel();
    EXPECT_EQ(list->rowCount(), rowsBefore + 1);
    EXPECT_EQ(list->clipIdAt(0), it->rowId);
    EXPECT_EQ(browse->selectedClipId(), it->rowId);
    if (ClipViewer* viewer = main->panes().clipViewer)
        EXPECT_EQ(viewer->shownClipId(), it->rowId);
    EXPECT_TRUE(prompter->shown.isEmpty()) << prompter->lastText().toStdString();
}

TEST_F(AppCaptureTest, ACopyTooLargeToStoreIsShownWithItsReason)
{
    CaptureCycle* cycle = composition->capture();
    const qint64 clips = ctx->store.scalar("SELECT count(*) FROM CLIPDATA").toLongLong();
    auto copy = [&](const ClipboardFormats& formats) {
        const quint64 before = cycle->cyclesRun();
        desktop->setExternalClipboard(formats);
        ASSERT_TRUE(cbtest::waitFor([&] { return cycle->cyclesRun() > before && cycle->isIdle(); }));
    };
    QByteArray files;
    for (int i = 0; i <= capturelimits::kMaxFilePaths; ++i)
        files += "file:///f/" + QByteArray::number(i) + "\n";
    copy({{QStringLiteral("text/uri-list"), files}});
    EXPECT_EQ(main->statusPanel(0)->text(), "1 copy could not be stored: the file list names more than 100,000 files");
    copy({{QStringLiteral("UTF8_STRING"), QByteArray(int(capturelimits::kMaxTextChars) + 1, 'x')}});
    EXPECT_EQ(main->statusPanel(0)->text(),
              "2 copies could not be stored; the last: the text has more than 4,194,304 characters");
    EXPECT_EQ(ctx->store.scalar("SELECT count(*) FROM CLIPDATA").toLongLong(), clips);
    EXPECT_TRUE(prompter->shown.isEmpty()) << prompter->lastText().toStdString();
}

TEST_F(AppCaptureTest, CaptureSwitchOffStoresNothingAndBothItemsFollow)
{
    QAction* menuItem = command("mnuCapOn");
    QAction* trayItem = command("popCapOn");
    ASSERT_TRUE(menuItem && trayItem);
    ASSERT_TRUE(menuItem->isChecked());
    ASSERT_TRUE(trayItem->isChecked());

    menuItem->trigger();
    EXPECT_FALSE(menuItem->isChecked());
    EXPECT_FALSE(trayItem->isChecked());
    EXPECT_FALSE(composition->capture()->captureOn());
    EXPECT_EQ(readSetting(ctx->store, "CaptureOff"), "1");

    const int before = storedNames().size();
    copyElsewhere("while capture is off");
    EXPECT_EQ(storedNames().size(), before);
    EXPECT_FALSE(storedNames().contains("while capture is off"));

    trayItem->trigger();
    EXPECT_TRUE(menuItem->isChecked());
    EXPECT_TRUE(trayItem->isChecked());
    EXPECT_EQ(readSetting(ctx->store, "CaptureOff"), "0");
    copyElsewhere("on again");
    EXPECT_TRUE(storedNames().contains("on again"));
}

TEST_F(AppCaptureTest, PauseFromMenuTrayAndHotkeyStoresNothingAndShowsInTheTray)
{
    QAction* menuItem = command("mnuPause");
    QAction* trayItem = command("popPause");
    ASSERT_TRUE(menuItem && trayItem);
    ASSERT_TRUE(menuItem->isEnabled() && trayItem->isEnabled());
    EXPECT_FALSE(menuItem->isChecked());
    TrayController& tray = main->tray();
    EXPECT_EQ(tray.toolTip(), "Cuttlebox");
    EXPECT_FALSE(tray.pausedLook());

    menuItem->trigger();
    EXPECT_TRUE(menuItem->isChecked());
    EXPECT_TRUE(trayItem->isChecked());
    EXPECT_TRUE(tray.pausedLook());
    EXPECT_EQ(tray.icon()->toolTip(), "Cuttlebox\nCapture paused");
    const int before = storedNames().size();
    copyElsewhere("while paused");
    EXPECT_EQ(storedNames().size(), before);
    // A pause is no switch-off: nothing is saved.
    EXPECT_EQ(readSetting(ctx->store, "CaptureOff"), "0");

    // The program-wide hotkey resumes.
    writeSetting(ctx->store, "PauseCapture", "1");
    writeSetting(ctx->store, "PauseCaptureHK", "Ctrl+Alt+P");
    ASSERT_TRUE(main->loadSettings());
    ASSERT_TRUE(desktop->pressHotkey({Qt::ControlModifier | Qt::AltModifier, Qt::Key_P}));
    EXPECT_FALSE(menuItem->isChecked());
    EXPECT_FALSE(trayItem->isChecked());
    EXPECT_FALSE(tray.pausedLook());
    EXPECT_EQ(tray.icon()->toolTip(), "Cuttlebox");
    copyElsewhere("after the hotkey");
    EXPECT_TRUE(storedNames().contains("after the hotkey"));

    // The tray's item pauses for as long as Options says.
    writeSetting(ctx->store, "PauseMinutes", "15");
    trayItem->trigger();
    EXPECT_TRUE(menuItem->isChecked());
    const QDateTime ends = composition->pause()->pause().resumesAt();
    ASSERT_TRUE(ends.isValid());
    EXPECT_NEAR(QDateTime::currentDateTime().secsTo(ends), 15 * 60, 5);
    EXPECT_TRUE(tray.icon()->toolTip().startsWith("Cuttlebox\nCapture paused until ")) << tray.toolTip().toStdString();
    copyElsewhere("paused from the tray");
    EXPECT_FALSE(storedNames().contains("paused from the tray"));
    ASSERT_TRUE(desktop->pressHotkey({Qt::ControlModifier | Qt::AltModifier, Qt::Key_P}));
    EXPECT_FALSE(composition->pause()->pause().isPaused());
    EXPECT_FALSE(composition->pause()->pause().resumesAt().isValid());
}

TEST_F(AppCaptureTest, AppendSwitchReachesClipCreation)
{
    QAction* append = command("mnuAppend");
    ASSERT_TRUE(append);
    EXPECT_FALSE(append->isChecked());
    append->trigger();
    EXPECT_TRUE(ctx->clipCreator().appendMode());
    append->trigger();
    EXPECT_FALSE(ctx->clipCreator().appendMode());
}

TEST_F(AppCaptureTest, ShutDownLeavesTheClipboardWatch)
{
    main->mnuExitClick();
    ASSERT_TRUE(main->closed());
    const quint64 before = composition->capture()->cyclesRun();
    desktop->setExternalClipboard({{QStringLiteral("UTF8_STRING"), QByteArray("after exit")}});
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(composition->capture()->cyclesRun(), before);
}
