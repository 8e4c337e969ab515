// Window routing on Wayland: every copy another client makes is pasted into
// the window with the routing title, between the keystroke scripts, with the
// paste key its app id calls for (a terminal's Ctrl+Shift+V), and the focus
// goes back to the window that had it.
#include "TestSupport.h"
#include "WaylandWorld.h"
#include "paste/WindowRouting.h"
#include "platform/PasteKeys.h"
#include "platform/SendKeys.h"
#include "platform/WindowSearch.h"
#include "store/Preferences.h"

#include <gtest/gtest.h>

using cbtest::waitFor;

namespace {

QString codesFor(const cb::KeyCombo& combo)
{
    QString codes;
    if (combo.modifiers & Qt::ControlModifier)
        codes += QChar(cb::SendCode::CtrlDown);
    if (combo.modifiers & Qt::ShiftModifier)
        codes += QChar(cb::SendCode::ShiftDown);
    codes += QChar(u'a' + (combo.key - Qt::Key_A));
    if (combo.modifiers & Qt::ShiftModifier)
        codes += QChar(cb::SendCode::ShiftUp);
    if (combo.modifiers & Qt::ControlModifier)
        codes += QChar(cb::SendCode::CtrlUp);
    return codes;
}

} // namespace

TEST(RoutingWayland, EachCopyGoesToTheTitledWindowWithTheTerminalsPasteKey)
{
    cbtest::WaylandWorld world;
    cb::Desktop& desktop = world.desktop();
    const cb::WindowId terminal = world.openTarget(QStringLiteral("Routed Terminal"), QStringLiteral("kitty"), true);
    ASSERT_NE(terminal, 0u);
    const cb::WindowId editor = world.openTarget(QStringLiteral("Where I Work"));
    ASSERT_NE(editor, 0u);
    EXPECT_EQ(desktop.windowInfo(terminal)->className, QStringLiteral("kitty"));

    cb::Preferences prefs;
    prefs.windowRouting = true;
    prefs.wrTitle = QStringLiteral("Routed Terminal");
    prefs.wrPrePaste = QStringLiteral("[");
    prefs.wrPostPaste = QStringLiteral("]\n{ENTER}");
    cb::WindowRouter router(desktop, prefs);
    router.pasteCodesFor = [&](cb::WindowId w) { return codesFor(cb::pasteKeyForWindow(desktop, w, QString())); };
    int routed = 0;
    QObject::connect(&router, &cb::WindowRouter::routed, [&](bool pasted) { routed += pasted ? 1 : 0; });
    QObject::connect(&desktop, &cb::Desktop::clipboardChanged, &router, [&] { router.onClipboardChangeHandled({}); });

    QString expected;
    for (const char* text : {"first copy", "zweite Kopie äö"}) {
        SCOPED_TRACE(text);
        const int before = routed;
        ASSERT_TRUE(world.offerExternally(QStringLiteral("text/plain;charset=utf-8"), QByteArray(text)));
        ASSERT_TRUE(waitFor([&] { return routed > before; }, 8000));
        expected += QStringLiteral("[") + QString::fromUtf8(text) + QStringLiteral("]\n");
        EXPECT_TRUE(waitFor([&] { return world.targetText(terminal) == expected; }, 5000))
            << world.targetText(terminal).toStdString() << "; keys: "
            << world.targetRecord(terminal, QStringLiteral("keys")).toStdString();
        // Back where the user was, who saw nothing typed there.
        EXPECT_TRUE(waitFor([&] { return desktop.foregroundWindow() == editor; }, 3000));
        EXPECT_EQ(world.targetText(editor), QString());
    }
    EXPECT_FALSE(world.targetText(terminal).contains(QStringLiteral("^V")));
    EXPECT_EQ(desktop.heldModifiers(), Qt::NoModifier);
}
