// Keystroke scripts on the simulated desktop: the exact key events each token
// rule produces, what a text field receives, and hostile scripts.
#include "paste/KeystrokeScript.h"
#include "platform/sim/SimDesktop.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

using namespace cb;

namespace {

constexpr const char* kReleases = "-Shift -Alt -Ctrl";

struct Recorder {
    SimDesktop sim;
    WindowId field = 0;
    QList<int> waits;
    KeystrokeScriptOptions options;

    Recorder()
    {
        field = sim.addWindow(QStringLiteral("Field"));
        sim.focusWindow(field);
        options.letEventsRun = false;
        options.wait = [this](int ms) { waits.append(ms); };
    }
    QString run(const QString& script)
    {
        sim.clearKeyLog();
        SendKeystrokeScript(sim, script, options);
        return sim.keyLogText();
    }
};

struct ScriptCase {
    const char* what;
    const char* script;
    QString log;
};

QString withReleases(const char* events)
{
    return *events ? QString::fromUtf8(events) + QLatin1Char(' ') + QLatin1String(kReleases)
                   : QString::fromLatin1(kReleases);
}

class KeystrokeTokens : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(KeystrokeTokens, SendExactlyTheseEvents)
{
    Recorder r;
    EXPECT_EQ(r.run(QString::fromUtf8(GetParam().script)), GetParam().log) << GetParam().what;
    EXPECT_EQ(r.sim.heldModifiers(), Qt::NoModifier) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    TokenRules, KeystrokeTokens,
    ::testing::Values(
        ScriptCase{"named key", "{RIGHT}", withReleases("+Right -Right")},
        ScriptCase{"named keys ignore case", "{tab+Enter+bksp+ins+del+escape}",
                   withReleases("+Tab -Tab +Return -Return +Backspace -Backspace +Ins -Ins +Del -Del +Esc -Esc")},
        ScriptCase{"arrows and pages", "{UP+DOWN+LEFT+PAGE UP+page down}",
                   withReleases("+Up -Up +Down -Down +Left -Left +PgUp -PgUp +PgDown -PgDown")},
        ScriptCase{"modifiers held across the line", "{CTRL+SHIFT+LEFT}",
                   withReleases("+Ctrl +Shift +Left -Left")},
        ScriptCase{"modifier names ignore case", "{ctrl+v}", withReleases("+Ctrl +V -V")},
        ScriptCase{"Ctrl+V types v under Ctrl", "{CTRL+V}", withReleases("+Ctrl +V -V")},
        ScriptCase{"Shift with a letter", "{SHIFT+a}", withReleases("+Shift +A -A")},
        ScriptCase{"Alt+F4", "{ALT+F4}", withReleases("+Alt +F4 -F4")},
        ScriptCase{"keypad plus", "{NUMPLUS}", withReleases("+Num++ -Num++")},
        ScriptCase{"keypad keys in fixed order", "{NUMMULTDIVSUBPLUS}",
                   withReleases("+Num++ -Num++ +Num+- -Num+- +Num+/ -Num+/ +Num+* -Num+*")},
        ScriptCase{"keypad only upper case", "{numplus}",
                   withReleases("+N -N +U -U +M -M +P -P +L -L +U -U +S -S")},
        ScriptCase{"NUM alone sends nothing", "{NUM}", withReleases("")},
        ScriptCase{"function key", "{F5}", withReleases("+F5 -F5")},
        ScriptCase{"function key 24", "{F24}", withReleases("+F24 -F24")},
        ScriptCase{"lower-case f is text", "{f5}", withReleases("+F -F +5 -5")},
        ScriptCase{"F0 is text", "{F0}", withReleases("+F -F +0 -0")},
        ScriptCase{"F with a non-number is text", "{F5x}", withReleases("+F -F +5 -5 +X -X")},
        ScriptCase{"no Home token", "{HOME}", withReleases("+H -H +O -O +M -M +E -E")},
        ScriptCase{"a plus cannot be sent", "{+}", withReleases("")},
        ScriptCase{"empty braces", "{}", withReleases("")},
        ScriptCase{"wait sends no key", "{WAIT:200}", withReleases("")},
        ScriptCase{"every line releases", "{CTRL}\n{SHIFT}",
                   withReleases("+Ctrl") + QLatin1Char(' ') + withReleases("+Shift")},
        ScriptCase{"plain line typed as is", "Hi", "+Shift +H -H -Shift +I -I"},
        ScriptCase{"empty lines skipped, no line break sent", "a\r\n\r\nb\rc\n", "+A -A +B -B +C -C"},
        ScriptCase{"character without a key", "é", "'é'"},
        ScriptCase{"outside the BMP", "x\xF0\x9F\x98\x80", "+X -X '\xF0\x9F\x98\x80'"},
        ScriptCase{"control characters have no key", "\x01\x02\x1b", ""},
        ScriptCase{"only plus signs", "+++", "+Shift += -= -Shift +Shift += -= -Shift +Shift += -= -Shift"}));

TEST(KeystrokeScript, TextReachesTheFocusedField)
{
    struct Case {
        const char* script;
        const char* text;
    } cases[] = {
        {"{CTRL+V", "{CTRL+V"},          // malformed key line typed unchanged
        {"CTRL+V}", "CTRL+V}"},
        {"{{CTRL}}", "{ctrl}"},          // nested braces: the inner text is one token
        {"{Hello World}", "hello world"}, // unknown token typed in lower case
        {"{a+B+c}", "abc"},
        {"line one\nline two", "line oneline two"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const Case& c : cases) {
        Recorder r;
        r.run(QString::fromUtf8(c.script));
        EXPECT_EQ(r.sim.windowText(r.field), QString::fromUtf8(c.text)) << c.script;
        EXPECT_EQ(r.sim.heldModifiers(), Qt::NoModifier) << c.script;
    }
}

TEST(KeystrokeScript, WaitsAreReadAndCapped)
{
    EXPECT_EQ(keystrokeWaitMs(QStringLiteral("WAIT:200")), 200);
    EXPECT_EQ(keystrokeWaitMs(QStringLiteral("wait:15")), 15);
    EXPECT_EQ(keystrokeWaitMs(QStringLiteral("WAIT:abc")), 0);
    EXPECT_EQ(keystrokeWaitMs(QStringLiteral("WAIT:")), 0);
    EXPECT_EQ(keystrokeWaitMs(QStringLiteral("WAIT:-5")), 0);
    EXPECT_EQ(keystrokeWaitMs(QStringLiteral("WAIT:99999999999999999999")), 0); // not an integer
    EXPECT_EQ(keystrokeWaitMs(QStringLiteral("WAIT:99999999")), 99999999);

    Recorder r;
    r.run(QStringLiteral("{WAIT:200}\n{wait:abc}\n{Wait:99999999}\n{WAIT:1:2}"));
    EXPECT_EQ(r.waits, (QList<int>{200, 0, 10000, 0}));
    EXPECT_EQ(r.sim.windowText(r.field), QString());

    // Together the pauses of one script stop at the total cap.
    Recorder many;
    QString script;
    for (int i = 0; i < 10; ++i)
        script += QStringLiteral("{WAIT:99999999}\n");
    many.run(script);
    int total = 0;
    for (int ms : many.waits)
        total += ms;
    EXPECT_EQ(total, 60000);
    EXPECT_EQ(many.waits.last(), 0);
}

TEST(KeystrokeScript, AWaitKeepsTheEventLoopRunning)
{
    SimDesktop sim;
    const WindowId field = sim.addWindow(QStringLiteral("Field"));
    sim.focusWindow(field);
    bool fired = false;
    QTimer::singleShot(20, [&] {
        fired = true;
        // Another program types meanwhile: the script goes on after the wait.
        sim.setWindowText(field, QStringLiteral("x"));
    });
    QElapsedTimer clock;
    clock.start();
    SendKeystrokeScript(sim, QStringLiteral("{WAIT:150}\ny"));
    EXPECT_TRUE(fired);
    EXPECT_GE(clock.elapsed(), 150);
    EXPECT_EQ(sim.windowText(field), QStringLiteral("xy"));
}

TEST(KeystrokeScript, HostileScriptsEndWithNoModifierDown)
{
    QString big;
    big.reserve(100'000);
    const QString pieces[] = {QStringLiteral("{CTRL+ALT+SHIFT+"), QStringLiteral("}}{{"), QStringLiteral("\r"),
                              QStringLiteral("+++"), QStringLiteral("{SHIFT"), QStringLiteral("\x7f\x01"),
                              QStringLiteral("{WAIT:5}"), QString::fromUtf8("\xF0\x9F\x98\x80\n")};
    for (int i = 0; big.size() < 100'000; ++i)
        big += pieces[i % std::size(pieces)];
    Recorder r;
    r.run(big);
    EXPECT_EQ(r.sim.heldModifiers(), Qt::NoModifier);
    int waited = 0;
    for (int ms : r.waits)
        waited += ms;
    EXPECT_LE(waited, 60000);

    // A key line that leaves all three down.
    Recorder held;
    held.run(QStringLiteral("{CTRL+ALT+SHIFT}"));
    EXPECT_EQ(held.sim.heldModifiers(), Qt::NoModifier);
}

TEST(KeystrokeScript, AltNumpadCharacterTakesTheDesktopsPath)
{
    SimDesktop sim;
    const WindowId field = sim.addWindow(QStringLiteral("Field"));
    sim.focusWindow(field);
    EXPECT_TRUE(SendAltNumpadChar(sim, U'é'));
    EXPECT_EQ(sim.keyLogText(), QString::fromUtf8("'é'"));
    EXPECT_EQ(sim.windowText(field), QString::fromUtf8("é"));
}

} // namespace
