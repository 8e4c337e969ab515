// The key events TSendKeys produces, read from the simulated desktop's log.
#include "platform/SendKeys.h"
#include "platform/sim/SimDesktop.h"

#include <gtest/gtest.h>

using namespace cb;

namespace {

QString codes(std::initializer_list<char16_t> list)
{
    QString s;
    for (char16_t c : list)
        s += QChar(c);
    return s;
}

struct SendCase {
    const char* what;
    QString codes;
    const char* log;
};

class SendKeysTable : public ::testing::TestWithParam<SendCase> {};

TEST_P(SendKeysTable, ProducesExactlyTheseEvents)
{
    SimDesktop sim;
    TSendKeys keys(sim);
    keys.setLetEventsRun(false);
    keys.Send(GetParam().codes);
    EXPECT_EQ(sim.keyLogText(), QString::fromUtf8(GetParam().log)) << GetParam().what;
    EXPECT_EQ(sim.heldModifiers(), Qt::NoModifier);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SendKeysTable,
    ::testing::Values(
        SendCase{"Ctrl+V", ctrlVCodes(), "+Ctrl +V -V -Ctrl"},
        SendCase{"AutoPaste paste", autoPasteCodes(), "-Alt +Ctrl +V -V -Ctrl"},
        SendCase{"upper case letter", QStringLiteral("A"), "+Shift +A -A -Shift"},
        SendCase{"shifted punctuation", QStringLiteral("!a"), "+Shift +1 -1 -Shift +A -A"},
        SendCase{"held Shift adds no Shift", codes({250, 'A', 251}), "+Shift +A -A -Shift"},
        SendCase{"hotkey release codes", codes({255, 253, 251}), "-Alt -Ctrl -Shift"},
        SendCase{"control codes", codes({8, 9, 13, 27}),
                 "+Backspace -Backspace +Tab -Tab +Return -Return +Esc -Esc"},
        SendCase{"CR LF is one Enter", codes({13, 10, 10}), "+Return -Return +Return -Return"},
        SendCase{"unused control code", codes({1, 7}), ""},
        SendCase{"function keys", codes({228, 239}), "+F1 -F1 +F12 -F12"},
        SendCase{"233 is F6 in codes", codes({233}), "+F6 -F6"},
        SendCase{"navigation keys", codes({240, 241, 242, 243, 244, 245, 246, 247, 248, 249}),
                 "+Home -Home +End -End +Up -Up +Down -Down +Left -Left +Right -Right "
                 "+PgUp -PgUp +PgDown -PgDown +Ins -Ins +Del -Del"},
        SendCase{"character above 255", QStringLiteral("Ж"), "'Ж'"},
        SendCase{"modifier left down is released", codes({252, 254, 'x'}), "+Ctrl +Alt +X -X -Alt -Ctrl"}));

TEST(SendKeys, SendTextTypesCharactersAsThemselves)
{
    SimDesktop sim;
    const WindowId w = sim.addWindow(QStringLiteral("T"));
    sim.focusWindow(w);
    TSendKeys keys(sim);
    keys.setLetEventsRun(false);
    ASSERT_TRUE(keys.SendText(QStringLiteral("é€\r\nA\nb")));
    EXPECT_EQ(sim.keyLogText(),
              QStringLiteral("'é' '€' +Return -Return +Shift +A -A -Shift +Return -Return +B -B"));
    EXPECT_EQ(sim.windowText(w), QStringLiteral("é€\nA\nb"));
}

TEST(SendKeys, PostKeyHoldsModifiersAroundTheKey)
{
    SimDesktop sim;
    TSendKeys keys(sim);
    keys.setLetEventsRun(false);
    keys.PostKey(Qt::Key_Plus | Qt::KeypadModifier, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(sim.keyLog().size(), 6);
    EXPECT_EQ(sim.keyLog().at(0), (SimDesktop::KeyEvent{SimDesktop::KeyEvent::Key, Qt::Key_Shift, true, 0}));
    EXPECT_EQ(sim.keyLog().at(5), (SimDesktop::KeyEvent{SimDesktop::KeyEvent::Key, Qt::Key_Shift, false, 0}));
    EXPECT_EQ(sim.heldModifiers(), Qt::NoModifier);
}

// A desktop on which one key cannot be sent.
class BrokenKeyDesktop : public SimDesktop {
public:
    int broken = Qt::Key_V;
    bool sendKey(int qtKey, bool down) override
    {
        if (qtKey == broken)
            return false;
        return SimDesktop::sendKey(qtKey, down);
    }
};

TEST(SendKeys, FailureHalfWayLeavesNoModifierDown)
{
    BrokenKeyDesktop sim;
    TSendKeys keys(sim);
    keys.setLetEventsRun(false);
    // The release code never comes: the call's end releases Ctrl.
    EXPECT_FALSE(keys.Send(codes({252, 'v'})));
    EXPECT_EQ(sim.heldModifiers(), Qt::NoModifier);
    EXPECT_EQ(sim.keyLogText(), QStringLiteral("+Ctrl -Ctrl"));

    sim.clearKeyLog();
    EXPECT_FALSE(keys.PostKey(Qt::Key_V, Qt::ShiftModifier | Qt::AltModifier));
    EXPECT_EQ(sim.heldModifiers(), Qt::NoModifier);
    EXPECT_EQ(sim.keyLogText(), QStringLiteral("+Shift +Alt -Alt -Shift"));
}

TEST(SendKeys, NothingIsSentOnAnUnavailableDesktop)
{
    SimDesktop sim;
    sim.setAvailable(false);
    TSendKeys keys(sim);
    EXPECT_FALSE(keys.Send(ctrlVCodes()));
    EXPECT_FALSE(keys.SendText(QStringLiteral("x")));
    EXPECT_TRUE(sim.keyLog().isEmpty());
}

} // namespace
