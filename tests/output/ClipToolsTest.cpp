// New manual entries, the recent-clips menu and screen capture's parts,
// over a real store and the simulated desktop.
#include "capture/ClipCreator.h"
#include "output/ManualEntry.h"
#include "output/RecentClips.h"
#include "output/ScreenCapture.h"
#include "platform/sim/ScriptedPrompter.h"
#include "platform/sim/SimDesktop.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/Preferences.h"
#include "store/SchemaUpgrade.h"
#include "store/SessionState.h"

#include "TestSupport.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace cb;

class ClipTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.open(dir.filePath("cuttlebox.db3"));
        upgradeDatabase(store);
        creator = std::make_unique<ClipCreator>(store, session, editCache, imageCache, prompter);
    }
    qint64 addNamed(const QString& name, qint64 cat = 2)
    {
        ClipRecord r;
        r.catId = cat;
        r.name = name;
        r.date = "12/16/2026 10:34:05 AM";
        r.type = "Text";
        return insertClip(store, r, QByteArray("x"));
    }

    QTemporaryDir dir;
    ClipStore store;
    SessionState session;
    Preferences prefs;
    ScriptedPrompter prompter;
    TextBuffer editCache;
    PictureBuffer imageCache;
    std::unique_ptr<ClipCreator> creator;
};

TEST_F(ClipTools, ManualEntryStoresThePlaceholderClip)
{
    prefs.defFont = "DejaVu Sans";
    prefs.defSize = 12;
    prompter.inputs.enqueue(QStringLiteral("Cuttlebox Note"));
    creator->setAppendMode(true); // a manual entry is never appended
    addNamed("older", 5);
    const qint64 id = createManualEntry(prompter, *creator, editCache, prefs, 5);
    ASSERT_GT(id, 0);
    ASSERT_EQ(prompter.inputPrompts.size(), 1);
    EXPECT_EQ(prompter.inputPrompts[0], "Please enter a title for your new entry :");
    const ClipRecord rec = *readClip(store, id);
    EXPECT_EQ(rec.name, "Cuttlebox Note");
    EXPECT_EQ(rec.type, "Text");
    EXPECT_EQ(rec.size, 0);
    EXPECT_EQ(rec.window, "Cuttlebox");
    EXPECT_EQ(rec.catId, 5);
    EXPECT_EQ(rec.url, "");
    TextBuffer back;
    back.loadContent(readClipBlob(store, id));
    EXPECT_EQ(back.plainText(), "Edit this item. Press the Save button above to save it.");
    EXPECT_TRUE(creator->appendMode());
    EXPECT_EQ(store.scalar("SELECT count(*) FROM CLIPDATA").toInt(), 2);

    // An empty title is allowed; Cancel makes nothing.
    prompter.inputs.enqueue(QString());
    EXPECT_GT(createManualEntry(prompter, *creator, editCache, prefs, 5), 0);
    prompter.inputs.enqueue(std::nullopt);
    EXPECT_EQ(createManualEntry(prompter, *creator, editCache, prefs, 5), 0);
    EXPECT_EQ(store.scalar("SELECT count(*) FROM CLIPDATA").toInt(), 3);
}

TEST_F(ClipTools, RecentClipsFillColumnsOfTwentyOne)
{
    for (int i = 1; i <= 35; ++i)
        addNamed(QString("clip %1 ").arg(i) + QString(100, 'n'), i == 35 ? 3 : 2); // the newest in Trash
    const QList<RecentClipEntry> entries = recentClips(store, 30);
    ASSERT_EQ(entries.size(), 30);
    EXPECT_TRUE(entries[0].caption.startsWith("clip 35 ")); // newest first, Trash too
    EXPECT_EQ(entries[0].caption.size(), 70);

    RecentClipsMenu menu;
    menu.rebuild(entries);
    EXPECT_EQ(menu.columnSizes(), (QList<int>{21, 9}));
    menu.rebuild(recentClips(store, 10));
    EXPECT_EQ(menu.columnSizes(), (QList<int>{10}));
    menu.rebuild({});
    EXPECT_TRUE(menu.columnSizes().isEmpty());

    QSignalSpy chosen(&menu, &RecentClipsMenu::clipChosen);
    menu.rebuild(recentClips(store, 3));
    menu.choose(entries[1].rowId);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toLongLong(), entries[1].rowId);
}

TEST_F(ClipTools, AreaSelectorDragsEscapeAndClicks)
{
    QImage shot(400, 300, QImage::Format_RGB32);
    shot.fill(Qt::green);
    struct Case {
        const char* what;
        QPoint from, to;
        bool escape;
        QRect expected; // null: cancelled
    };
    const QList<Case> cases = {
        {"drag", {100, 50}, {300, 200}, false, QRect(100, 50, 200, 150)},
        {"drag up and left", {300, 200}, {100, 50}, false, QRect(100, 50, 200, 150)},
        {"click", {10, 10}, {10, 10}, false, QRect()},
        {"flat drag", {10, 10}, {200, 10}, false, QRect()},
        {"escape", {}, {}, true, QRect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* sel = new AreaSelector(shot, QRect(0, 0, 400, 300));
        QSignalSpy selected(sel, &AreaSelector::areaSelected);
        QSignalSpy cancelled(sel, &AreaSelector::cancelled);
        sel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sel));
        if (c.escape) {
            QTest::keyClick(sel, Qt::Key_Escape);
        } else {
            QTest::mousePress(sel, Qt::LeftButton, {}, c.from);
            QTest::mouseMove(sel, c.to);
            QTest::mouseRelease(sel, Qt::LeftButton, {}, c.to);
        }
        if (c.expected.isNull()) {
            EXPECT_EQ(cancelled.count(), 1);
            EXPECT_EQ(selected.count(), 0);
        } else {
            ASSERT_EQ(selected.count(), 1);
            EXPECT_EQ(selected[0][0].toRect(), c.expected);
        }
        QTest::qWait(1); // deleted on close
    }
}

TEST_F(ClipTools, ScreenCapturePutsTheWholeScreenOnTheClipboard)
{
    SimDesktop desktop;
    ScreenCapture capture(desktop, session);
    int hides = 0, shows = 0;
    capture.hideMainWindow = [&] { ++hides; };
    capture.showMainWindow = [&] { ++shows; };
    capture.grab = [] {
        QImage big(7680, 4320, QImage::Format_RGB32); // an 8K screen
        big.fill(Qt::darkCyan);
        return big;
    };
    QSignalSpy finished(&capture, &ScreenCapture::finished);
    capture.captureScreen();
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(shows, 0); // not before the 500 ms have passed
    ASSERT_TRUE(cbtest::waitFor([&] { return finished.count() == 1; }, 10000));
    EXPECT_TRUE(finished[0][0].toBool());
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(session.captureFromOwnWindow); // the capture cycle lets this change in
    const auto png = desktop.clipboardData("image/png");
    ASSERT_TRUE(png);
    EXPECT_EQ(QImage::fromData(*png).size(), QSize(7680, 4320));
}

TEST_F(ClipTools, CancelledAreaCaptureLeavesTheClipboardAlone)
{
    SimDesktop desktop;
    desktop.setExternalClipboard({{"text/plain", "before"}});
    ScreenCapture capture(desktop, session);
    int shows = 0;
    capture.showMainWindow = [&] { ++shows; };
    capture.grab = [] {
        QImage img(320, 200, QImage::Format_RGB32);
        img.fill(Qt::white);
        return img;
    };
    QSignalSpy finished(&capture, &ScreenCapture::finished);
    capture.captureScreenArea();
    ASSERT_TRUE(cbtest::waitFor([&] { return capture.areaSelector() && capture.areaSelector()->isVisible(); }));
    QTest::keyClick(capture.areaSelector(), Qt::Key_Escape);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished[0][0].toBool());
    EXPECT_EQ(shows, 1);
    EXPECT_FALSE(session.captureFromOwnWindow);
    EXPECT_EQ(desktop.clipboardData("text/plain").value_or(QByteArray()), QByteArray("before"));
}
