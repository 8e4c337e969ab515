// The 500 ms window watch: AutoPaste target tracking and the alternative
// browser's address.
#include "CaptureFixture.h"

#include <QSignalSpy>

using namespace cb;
using namespace cbtest;

TEST_F(CaptureFixture, AutoPasteTargetFollowsOtherPrograms)
{
    prefs.autoPaste = true;
    QSignalSpy status(tracker.get(), &SourceWindowTracker::statusText);
    const WindowId other = desktop.addWindow("Terminal", "xterm");
    const WindowId dialog = desktop.addWindow("Options", "cuttlebox");
    desktop.setOwner(dialog, mainWindow);
    const WindowId dock = desktop.addWindow("panel", "trayer");
    desktop.setDockOrDesktop(dock, true);

    struct Step { WindowId focus; WindowId target; };
    const Step steps[] = {
        {editor, editor}, {other, other}, {mainWindow, other}, {dialog, other},
        {dock, other}, {0, other}, {editor, editor},
    };
    for (const Step& s : steps) {
        desktop.focusWindow(s.focus);
        tracker->tick();
        EXPECT_EQ(session.autoPasteTarget, s.target);
    }
    ASSERT_EQ(status.count(), 3);
    EXPECT_EQ(status.at(1).first().toString(), "AutoPaste : Terminal");
    EXPECT_EQ(status.at(2).first().toString(), "AutoPaste : notes.txt - Editor");
}

TEST_F(CaptureFixture, AutoPasteOffLeavesTheTarget)
{
    prefs.autoPaste = false;
    tracker->tick();
    EXPECT_EQ(session.autoPasteTarget, 0u);
}

TEST_F(CaptureFixture, AlternativeBrowserAddressReachesTheClip)
{
    prefs.altIE = QStringLiteral("OldBrowser");
    const WindowId browser = desktop.addWindow("Page - OldBrowser", "oldbrowser");
    desktop.setChildTexts(browser, {"Back", "Address https://old.example/page...", "Go"});
    desktop.focusWindow(browser);
    tracker->tick();
    EXPECT_EQ(tracker->lastBrowserUrl(), "https://old.example/page.");

    copyText("words from the old browser");
    EXPECT_EQ(clips().first().url, "https://old.example/page.");

    desktop.focusWindow(editor);
    copyText("words from the editor");
    EXPECT_EQ(clips().first().url, "");
}

TEST_F(CaptureFixture, AlternativeBrowserWithoutChildTextsIsNotScannedAgain)
{
    // As every window on X11: no child texts to read the address from.
    prefs.altIE = QStringLiteral("OldBrowser");
    const WindowId browser = desktop.addWindow("Page - OldBrowser", "oldbrowser");
    desktop.focusWindow(browser);
    const int before = desktop.windowListQueries();
    for (int i = 0; i < 5; ++i)
        tracker->tick();
    EXPECT_EQ(desktop.windowListQueries(), before + 1);
    EXPECT_EQ(tracker->lastBrowserUrl(), "");

    // Another window in front, then the browser again with an address.
    desktop.focusWindow(editor);
    tracker->tick();
    desktop.setChildTexts(browser, {"Address https://old.example/page"});
    desktop.focusWindow(browser);
    tracker->tick();
    EXPECT_EQ(desktop.windowListQueries(), before + 2);
    EXPECT_EQ(tracker->lastBrowserUrl(), "https://old.example/page");
}

TEST_F(CaptureFixture, TimerStopsDuringACycleAndRestartsAfter)
{
    tracker->start();
    bool activeDuring = true;
    QObject::connect(cycle.get(), &CaptureCycle::clipCaptured, cycle.get(), [&](qint64) { activeDuring = tracker->isActive(); });
    copyText("tick tock");
    EXPECT_FALSE(activeDuring);
    EXPECT_TRUE(tracker->isActive());
}
