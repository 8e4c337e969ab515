// The routing step on the simulated desktop: which changes are routed, what
// the target receives, where the focus goes, and what happens when the target
// is missing or cannot be brought forward.
#include "paste/WindowRouting.h"
#include "platform/SendKeys.h"
#include "platform/sim/SimDesktop.h"
#include "store/Preferences.h"

#include <gtest/gtest.h>

using namespace cb;

namespace {

struct RoutingWorld {
    SimDesktop sim;
    Preferences prefs;
    WindowRouter router{sim, prefs};
    WindowId editor = 0, target = 0;
    QStringList hotkeyCalls;

    RoutingWorld()
    {
        target = sim.addWindow(QStringLiteral("Notes - Target"), QStringLiteral("notes"));
        editor = sim.addWindow(QStringLiteral("Editor"), QStringLiteral("editor"));
        sim.focusWindow(editor);
        prefs.windowRouting = true;
        prefs.wrSource = anyWindowTitle();
        prefs.wrTitle = QStringLiteral("Notes - Target");
        router.scriptOptions().letEventsRun = false;
        router.scriptOptions().wait = [](int) {};
        router.setActivationTimeout(50);
        router.unregisterPickerHotkey = [this] { hotkeyCalls << "unregister"; };
        router.registerPickerHotkey = [this] { hotkeyCalls << "register"; };
    }
    void copy(const QString& text) { sim.setExternalClipboard({{QStringLiteral("text/plain"), text.toUtf8()}}); }
};

TEST(WindowRouting, AnyWindowPastesBetweenTheScriptsAndReturnsTheFocus)
{
    RoutingWorld w;
    w.prefs.wrPrePaste = QStringLiteral("[\n{SHIFT+a}");
    w.prefs.wrPostPaste = QStringLiteral("]\n{ENTER}");
    w.copy(QStringLiteral("one"));
    w.router.onClipboardChangeHandled(QStringLiteral("Editor"));
    w.copy(QStringLiteral("two"));
    w.router.onClipboardChangeHandled(QString()); // not captured: still routed
    EXPECT_EQ(w.sim.windowText(w.target), QStringLiteral("[Aone]\n[Atwo]\n"));
    EXPECT_EQ(w.sim.foregroundWindow(), w.editor);
    EXPECT_EQ(w.sim.windowText(w.editor), QString());
    EXPECT_EQ(w.sim.heldModifiers(), Qt::NoModifier);
    EXPECT_EQ(w.hotkeyCalls, (QStringList{"unregister", "register", "unregister", "register"}));
}

TEST(WindowRouting, WhichChangesAreRouted)
{
    struct Case {
        bool on;
        const char* source;
        const char* window;
        bool routed;
    } cases[] = {
        {true, "", "Anything", true},
        {true, "<Any Window>", "", true},
        {true, "Editor", "Editor", true},
        {true, "Editor", "editor", false}, // exact comparison
        {true, "Editor", "Editor 2", false},
        {true, "Editor", "", false},       // not captured: no source title
        {false, "", "Editor", false},
        {false, "<Any Window>", "Editor", false},
    };
    for (const Case& c : cases) {
        RoutingWorld w;
        w.prefs.windowRouting = c.on;
        w.prefs.wrSource = QString::fromUtf8(c.source);
        w.copy(QStringLiteral("x"));
        w.router.onClipboardChangeHandled(QString::fromUtf8(c.window));
        EXPECT_EQ(w.sim.windowText(w.target) == QStringLiteral("x"), c.routed)
            << c.on << " " << c.source << " / " << c.window;
        EXPECT_EQ(routingSourceMatches(w.prefs, QString::fromUtf8(c.window)), c.routed);
    }
}

TEST(WindowRouting, NoTargetMeansNoKeysAtAll)
{
    for (const QString& title : {QString(), QStringLiteral("Missing"), QStringLiteral("Notes"),
                                 QStringLiteral("notes - target"), QString(10'000, QLatin1Char('t'))}) {
        RoutingWorld w;
        w.prefs.wrTitle = title;
        w.prefs.wrPrePaste = QStringLiteral("{CTRL+A}");
        w.copy(QStringLiteral("x"));
        w.sim.clearKeyLog();
        EXPECT_FALSE(w.router.route());
        EXPECT_EQ(w.sim.keyLogText(), QString()) << title.left(20).toStdString();
        EXPECT_EQ(w.sim.foregroundWindow(), w.editor);
        // The picker hotkey comes back even so.
        EXPECT_EQ(w.hotkeyCalls, (QStringList{"unregister", "register"}));
    }
}

TEST(WindowRouting, ATargetThatCannotBeBroughtForwardGetsNoKeys)
{
    RoutingWorld w;
    w.sim.setRefusesActivation(w.target, true);
    w.prefs.wrPrePaste = QStringLiteral("pre");
    w.copy(QStringLiteral("x"));
    w.sim.clearKeyLog();
    EXPECT_FALSE(w.router.route());
    EXPECT_EQ(w.sim.keyLogText(), QString());
    EXPECT_EQ(w.sim.windowText(w.editor), QString());
    EXPECT_EQ(w.sim.windowText(w.target), QString());

    // Hidden or minimized windows with the title: only a visible one counts.
    RoutingWorld hidden;
    hidden.sim.setVisible(hidden.target, false);
    hidden.copy(QStringLiteral("x"));
    hidden.sim.clearKeyLog();
    EXPECT_FALSE(hidden.router.route());
    EXPECT_EQ(hidden.sim.keyLogText(), QString());
}

TEST(WindowRouting, ASharedTitleGoesToTheFrontmostWindow)
{
    RoutingWorld w;
    const WindowId second = w.sim.addWindow(QStringLiteral("Notes - Target"));
    w.sim.focusWindow(w.editor);
    w.copy(QStringLiteral("x"));
    EXPECT_TRUE(w.router.route());
    // addWindow puts the new one in front of the first target.
    EXPECT_EQ(w.sim.windowText(second), QStringLiteral("x"));
    EXPECT_EQ(w.sim.windowText(w.target), QString());
}

TEST(WindowRouting, TheTargetsPasteKeyIsUsed)
{
    RoutingWorld w;
    w.router.pasteCodesFor = [&](WindowId id) {
        EXPECT_EQ(id, w.target);
        return QString(QChar(SendCode::CtrlDown)) + QChar(SendCode::ShiftDown) + QLatin1Char('v')
               + QChar(SendCode::ShiftUp) + QChar(SendCode::CtrlUp);
    };
    w.copy(QStringLiteral("x"));
    w.sim.clearKeyLog();
    EXPECT_TRUE(w.router.route());
    EXPECT_TRUE(w.sim.keyLogText().contains(QStringLiteral("+Ctrl +Shift +V -V -Shift -Ctrl")))
        << w.sim.keyLogText().toStdString();
}

TEST(WindowRouting, TheFocusReturnsWhenTheUserWasInTheTarget)
{
    RoutingWorld w;
    w.sim.focusWindow(w.target);
    w.copy(QStringLiteral("x"));
    EXPECT_TRUE(w.router.route());
    EXPECT_EQ(w.sim.foregroundWindow(), w.target);
    EXPECT_EQ(w.sim.windowText(w.target), QStringLiteral("x"));
}

TEST(WindowRouting, AStepWaitingInAScriptIsNotEnteredAgain)
{
    RoutingWorld w;
    int nested = -1;
    w.prefs.wrPrePaste = QStringLiteral("{WAIT:10}");
    w.router.scriptOptions().wait = [&](int) {
        if (nested < 0)
            nested = w.router.route() ? 1 : 0;
    };
    w.copy(QStringLiteral("x"));
    EXPECT_TRUE(w.router.route());
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(w.sim.windowText(w.target), QStringLiteral("x"));
    EXPECT_FALSE(w.router.isRouting());
}

} // namespace
