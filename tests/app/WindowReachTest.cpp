// The window can always be reached: it hides to the tray only while the icon
// is on show, a partial start opens it whatever StartMin says, and a first
// start fits the screen.
#include "ComposedWindowFixture.h"

#include "app/FirstRunLayout.h"
#include "app/WindowLayout.h"

#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QSplitter>

using namespace cb;
using apptest::ComposedWindow;

namespace {

void preset(ComposedWindow& w, const QMap<QString, QString>& values)
{
    ClipStore store;
    store.open(w.databasePath());
    upgradeDatabase(store);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        writeSetting(store, it.key(), it.value());
}

} // namespace

TEST(WindowReach, PartialStartWithStartMinOpensTheWindowAndTheIcon)
{
    for (bool tray : {true, false}) {
        SCOPED_TRACE(tray ? "with a tray" : "without a tray");
        ComposedWindow w;
        w.trayAvailable = tray;
        preset(w, {{"StartMin", "1"}, {"NumBaks", "three"}});
        ASSERT_EQ(w.create(), TfrmMain::CreateResult::Partial);
        EXPECT_EQ(w.prompter->lastText(), "'three' is not a valid integer value");
        w.main->showAtStart();
        QApplication::processEvents();
        w.main->firstActivation(); // offscreen windows are not always activated
        EXPECT_TRUE(w.main->isVisible());
        EXPECT_FALSE(w.main->isMinimized());
        EXPECT_FALSE(w.main->hiddenToTray());
        EXPECT_TRUE(w.main->tray().iconWanted());
        EXPECT_EQ(w.main->tray().iconShown(), tray);
        EXPECT_FALSE(w.main->firstActivationPending());
        w.exit();
    }
}

TEST(WindowReach, HidingNeedsAnIconOnShow)
{
    ComposedWindow w;
    ASSERT_EQ(w.create(), TfrmMain::CreateResult::Ok);
    w.main->showAtStart();
    // Before the first activation (still queued) no icon is on show: hiding
    // would lose the window, so it is minimized instead.
    ASSERT_TRUE(w.main->firstActivationPending());
    ASSERT_FALSE(w.main->tray().iconShown());
    w.main->mnuHideClick();
    EXPECT_TRUE(w.main->isVisible());
    EXPECT_TRUE(w.main->isMinimized());
    w.main->systrayDefaultFunction();
    EXPECT_FALSE(w.main->isMinimized());

    w.main->firstActivation();
    ASSERT_TRUE(w.main->tray().iconShown());
    w.main->mnuHideClick();
    EXPECT_FALSE(w.main->isVisible());
    EXPECT_TRUE(w.main->hiddenToTray());

    // The tray host goes away while the window is hidden: it comes back
    // minimized, within reach.
    w.main->tray().setAvailabilityCheck([] { return false; });
    emit w.main->tray().availabilityChanged(false);
    EXPECT_TRUE(w.main->isVisible());
    EXPECT_TRUE(w.main->isMinimized());
}

TEST(WindowReach, FirstCloseToTheTraySaysSoOnce)
{
    ComposedWindow w;
    w.start();
    ASSERT_TRUE(w.ctx->prefs.closeButton);
    EXPECT_FALSE(w.main->close());
    EXPECT_FALSE(w.main->isVisible());
    EXPECT_TRUE(w.main->tray().lastMessage().contains("Exit Cuttlebox")) << w.main->tray().lastMessage().toStdString();
    EXPECT_TRUE(w.main->tray().lastMessage().contains("still") || w.main->tray().lastMessage().contains("background"));
}

TEST(WindowReach, FirstStartFitsTheWorkAreaAndAStoredLayoutWins)
{
    const QRect area(0, 0, 1600, 1000);
    const QFontMetrics fm(QFont("DejaVu Sans", 9));
    const WindowLayout l = firstRunLayout(area, fm);
    EXPECT_GE(l.width, 1000);
    EXPECT_LE(l.width, 1600);
    EXPECT_GE(l.height, 600);
    EXPECT_LE(l.height, 1000);
    EXPECT_TRUE(area.contains(QRect(l.left, l.top, l.width, l.height)));
    EXPECT_GE(l.treeWidth, 180);
    // Every column shows what it holds, and all of them fit beside the tree.
    const QString date = QLocale().toString(QDate(2026, 12, 16), QLocale::ShortFormat) + " "
        + QLocale().toString(QTime(23, 58, 58), QLocale::ShortFormat);
    EXPECT_GT(l.columns[2], fm.horizontalAdvance(date));
    EXPECT_GT(l.columns[4], fm.horizontalAdvance("Drop Files"));
    EXPECT_GT(l.columns[6], fm.horizontalAdvance("Ctrl+Alt+Shift+F12"));
    int sum = 0;
    for (int c : l.columns)
        sum += c;
    EXPECT_LE(sum + l.treeWidth, l.width);

    // The composed window on a fresh folder takes such a layout...
    {
        ComposedWindow w;
        w.start();
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        const WindowLayout now = w.main->currentLayout();
        EXPECT_GE(now.width, std::min(640, work.width()));
        EXPECT_GE(now.width, work.width() * 2 / 3 - 2);
        EXPECT_GE(now.treeWidth, 180);
        w.screenshot(QStringLiteral("first-start.png"));
        w.exit();
    }
    // ...and a stored one is used as it stands.
    ComposedWindow w;
    preset(w, {{"Width", "700"}, {"Height", "500"}, {"VSplit", "140"}});
    w.start();
    const WindowLayout stored = w.main->currentLayout();
    EXPECT_EQ(stored.width, 700);
    EXPECT_EQ(stored.height, 500);
    EXPECT_EQ(w.main->splitter1()->sizes().value(0), 140);
}
