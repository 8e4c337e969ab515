// Keystroke scripts and window routing on the real X server: XTest key events
// into our target application, xclip copies routed through a real capture
// cycle and database.
#include "PlatformX11World.h"
#include "TestSupport.h"

#include "CaptureParts.h"
#include "paste/KeystrokeScript.h"
#include "paste/WindowRouting.h"
#include "platform/WindowSearch.h"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

namespace cbtest {
namespace {

class RoutingX11 : public ::testing::Test, protected CaptureParts {
protected:
    void SetUp() override
    {
        world = std::make_unique<X11World>();
        if (!world->x11.isAvailable())
            GTEST_SKIP() << "no X display";
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { cycle.reset(); }

    QString keys(cb::WindowId w) { return world->targetRecord(w, QStringLiteral("keys")); }
    bool textBecomes(cb::WindowId w, const QString& text)
    {
        return waitFor([&] { return world->targetText(w) == text; }, 5000);
    }

    std::unique_ptr<X11World> world;
};

TEST_F(RoutingX11, ScriptTokensReachTheTarget)
{
    const cb::WindowId target = world->openTarget(QStringLiteral("Script Target"));
    ASSERT_NE(target, 0u);
    cb::Desktop& x11 = world->x11;

    // Ctrl+Shift+Left selects the last word, Backspace removes it.
    // (The target handles keys after they are sent: only the final text is
    // one it cannot pass through on the way.)
    cb::SendKeystrokeScript(x11, QStringLiteral("abc def\n{CTRL+SHIFT+LEFT}\n{BKSP}\nX"));
    EXPECT_TRUE(textBecomes(target, QStringLiteral("abc X")));
    EXPECT_TRUE(keys(target).contains(QStringLiteral("Ctrl+Shift+Left\n"))) << keys(target).toStdString();

    cb::SendKeystrokeScript(x11, QStringLiteral("{F5}\n{NUMPLUS}\n{numplus}"));
    EXPECT_TRUE(textBecomes(target, QStringLiteral("abc X+numplus")));
    EXPECT_TRUE(waitFor([&] { return keys(target).contains(QStringLiteral("\nF5\n")); }, 3000));
    EXPECT_TRUE(keys(target).contains(QStringLiteral("Num++\n"))) << keys(target).toStdString();

    // A pause in the middle, and a character that has no key on the layout.
    QElapsedTimer clock;
    clock.start();
    cb::SendKeystrokeScript(x11, QString::fromUtf8("{ENTER}\nx\n{WAIT:200}\n\xC3\xA9t\xC3\xA9"));
    EXPECT_GE(clock.elapsed(), 200);
    EXPECT_TRUE(textBecomes(target, QString::fromUtf8("abc X+numplus\nx\xC3\xA9t\xC3\xA9")))
        << world->targetText(target).toStdString();
    EXPECT_EQ(x11.heldModifiers(), Qt::NoModifier);
}

TEST_F(RoutingX11, HostileScriptsLeaveNoModifierDown)
{
    const cb::WindowId target = world->openTarget(QStringLiteral("Hostile Target"));
    ASSERT_NE(target, 0u);
    cb::Desktop& x11 = world->x11;
    cb::SendKeystrokeScript(x11, QStringLiteral("{CTRL+ALT+SHIFT}\n{SHIFT+\n{+}\n+++\n{ALT"));
    EXPECT_EQ(x11.heldModifiers(), Qt::NoModifier);
    // What follows types as plain text again.
    cb::SendKeystrokeScript(x11, QStringLiteral("ok"));
    EXPECT_TRUE(waitFor([&] { return world->targetText(target).endsWith(QStringLiteral("ok")); }, 3000))
        << world->targetText(target).toStdString();
}

TEST_F(RoutingX11, AnyWindowRoutesEachCopyAndReturnsTheFocus)
{
    const cb::WindowId target = world->openTarget(QStringLiteral("Routing Target"));
    ASSERT_NE(target, 0u);
    const cb::WindowId editor = world->openTarget(QStringLiteral("Routing Editor"));
    ASSERT_NE(editor, 0u);
    ASSERT_EQ(world->x11.foregroundWindow(), editor);

    openStore();
    startCycle(world->x11);
    prefs.windowRouting = true;
    prefs.wrSource = cb::anyWindowTitle();
    prefs.wrTitle = QStringLiteral("Routing Target");
    prefs.wrPrePaste = QStringLiteral("[");
    prefs.wrPostPaste = QStringLiteral("]\n{ENTER}");
    cb::WindowRouter router(world->x11, prefs);
    int routed = 0;
    QObject::connect(&router, &cb::WindowRouter::routed, [&](bool pasted) { routed += pasted ? 1 : 0; });
    QObject::connect(cycle.get(), &cb::CaptureCycle::clipboardChangeHandled, &router,
                     &cb::WindowRouter::onClipboardChangeHandled);

    QString expected;
    for (const char* text : {"first copy", "second copy"}) {
        const int before = routed;
        ASSERT_TRUE(world->offerExternally(QStringLiteral("UTF8_STRING"), QByteArray(text)));
        ASSERT_TRUE(waitFor([&] { return routed > before; }, 8000)) << text;
        // Back where the user was.
        EXPECT_TRUE(waitFor([&] { return world->x11.foregroundWindow() == editor; }, 3000));
        // The target fetches the clipboard when it handles the Ctrl+V: the
        // next copy waits for that, as a user's would.
        expected += QStringLiteral("[%1]\n").arg(QLatin1String(text));
        EXPECT_TRUE(textBecomes(target, expected)) << world->targetText(target).toStdString();
    }
    EXPECT_EQ(world->targetText(editor), QString());
    EXPECT_EQ(keys(editor), QString());
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA")).toLongLong(), 2);
}

TEST_F(RoutingX11, AnAbsentTargetGetsNoKeyEventAnywhere)
{
    const cb::WindowId editor = world->openTarget(QStringLiteral("Lonely Editor"));
    ASSERT_NE(editor, 0u);
    openStore();
    startCycle(world->x11);
    prefs.windowRouting = true;
    prefs.wrSource = QString();
    prefs.wrTitle = QStringLiteral("No Such Window");
    prefs.wrPrePaste = QStringLiteral("pre");
    cb::WindowRouter router(world->x11, prefs);
    int steps = 0;
    QObject::connect(&router, &cb::WindowRouter::routed, [&](bool) { ++steps; });
    QObject::connect(cycle.get(), &cb::CaptureCycle::clipboardChangeHandled, &router,
                     &cb::WindowRouter::onClipboardChangeHandled);
    ASSERT_TRUE(world->offerExternally(QStringLiteral("UTF8_STRING"), QByteArray("lost")));
    ASSERT_TRUE(waitFor([&] { return steps > 0; }, 8000));
    // A key sent anyway would land here within this time.
    waitFor([] { return false; }, 300);
    EXPECT_EQ(keys(editor), QString());
    EXPECT_EQ(world->targetText(editor), QString());
    EXPECT_EQ(world->x11.foregroundWindow(), editor);
}

} // namespace
} // namespace cbtest
