// HotkeyChars in its three stored forms: the combination each registers, its
// display text, and the dialog positions; values no dialog writes register
// nothing and never crash.
#include "paste/HotkeyChars.h"

#include <gtest/gtest.h>

using namespace cb;

namespace {

struct Case {
    const char* chars;
    Qt::KeyboardModifiers mods;
    int key; // 0: registers nothing
    const char* display;
};

const Qt::KeyboardModifiers Ctrl = Qt::ControlModifier, Alt = Qt::AltModifier, Shift = Qt::ShiftModifier,
                            None = Qt::NoModifier;

class HotkeyCharsTable : public ::testing::TestWithParam<Case> {};

TEST_P(HotkeyCharsTable, DecodesAndDisplays)
{
    const Case& c = GetParam();
    const QString chars = QString::fromUtf8(c.chars);
    const std::optional<KeyCombo> combo = decodeHotkeyChars(chars);
    if (c.key == 0) {
        EXPECT_FALSE(combo.has_value());
    } else {
        ASSERT_TRUE(combo.has_value());
        EXPECT_EQ(combo->key, c.key);
        EXPECT_EQ(combo->modifiers, c.mods);
    }
    EXPECT_EQ(HotkeyDisplayText(chars), QString::fromUtf8(c.display));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, HotkeyCharsTable,
    ::testing::Values(Case{"1A", Ctrl | Alt, Qt::Key_A, "CTRL-ALT-A"},
                      Case{"2B", Shift | Alt, Qt::Key_B, "SHIFT-ALT-B"},
                      Case{"3Q", Ctrl | Shift, Qt::Key_Q, "CTRL-SHIFT-Q"},
                      Case{"40", Alt, Qt::Key_0, "ALT-0"},
                      Case{"5Z", Ctrl, Qt::Key_Z, "CTRL-Z"},
                      Case{"6Z", Shift, Qt::Key_Z, "SHIFT-Z"},
                      Case{"39", Ctrl | Shift, Qt::Key_9, "CTRL-SHIFT-9"},
                      Case{"F1", None, Qt::Key_F1, "F1-"},
                      Case{"F12", None, Qt::Key_F12, "F12-"},
                      Case{"K", Ctrl | Alt, Qt::Key_K, "CTRL-ALT-K"},
                      // A lone "F" is the one-key form: Ctrl+Alt+F.
                      Case{"F", Ctrl | Alt, Qt::Key_F, "CTRL-ALT-F"},
                      Case{"7", Ctrl | Alt, Qt::Key_7, "CTRL-ALT-7"}));

INSTANTIATE_TEST_SUITE_P(
    BadInput, HotkeyCharsTable,
    ::testing::Values(Case{"", None, 0, ""},
                      Case{"F99", None, 0, "F99"},
                      Case{"F0", None, 0, "F0"},
                      Case{"F13", None, 0, "F13"},
                      Case{"FA", None, 0, "FA"},
                      Case{"7Z", None, 0, "7Z"},
                      Case{"0A", None, 0, "0A"},
                      Case{"1\xC3\xA9", None, 0, "1\xC3\xA9"},
                      Case{"1-", None, 0, "1-"},
                      Case{"\xC3\xA9", None, 0, "\xC3\xA9"}));

TEST(HotkeyChars, LongValuesAndNulRegisterNothingOrTheirFirstTwoCharacters)
{
    EXPECT_FALSE(decodeHotkeyChars(QString(500, QLatin1Char('x'))).has_value());
    const std::optional<KeyCombo> longDigit = decodeHotkeyChars(QStringLiteral("1A") + QString(498, QLatin1Char('B')));
    ASSERT_TRUE(longDigit.has_value());
    EXPECT_EQ(longDigit->key, int(Qt::Key_A));
    EXPECT_FALSE(decodeHotkeyChars(QString(QChar(0))).has_value());
    EXPECT_FALSE(decodeHotkeyChars(QStringLiteral("1") + QChar(0)).has_value());
    EXPECT_FALSE(decodeHotkeyChars(QStringLiteral("F1") + QChar(0)).has_value());
}

TEST(HotkeyChars, DialogChoicesRoundTrip)
{
    // Every combination with every key the dialog offers comes back to the
    // same positions, and shows the names of the lists.
    for (int comb = 0; comb < 18; ++comb) {
        for (int key = 0; key < 36; ++key) {
            const QString chars = hotkeyCharsFromChoice(comb, key);
            ASSERT_FALSE(chars.isEmpty());
            const std::optional<HotkeyChoice> back = hotkeyChoiceFromChars(chars);
            ASSERT_TRUE(back.has_value()) << chars.toStdString();
            EXPECT_EQ(back->combination, comb);
            EXPECT_EQ(back->key, comb < 6 ? key : -1);
            const QString shown = HotkeyDisplayText(chars);
            EXPECT_TRUE(shown.startsWith(hotkeyCombinationNames().at(comb) + QLatin1Char('-')));
            if (comb >= 6)
                break; // the key does not matter for function keys
        }
    }
    EXPECT_EQ(hotkeyCharsFromChoice(0, 0), QStringLiteral("1A"));
    EXPECT_EQ(hotkeyCharsFromChoice(5, 35), QStringLiteral("69"));
    EXPECT_EQ(hotkeyCharsFromChoice(12, -1), QStringLiteral("F7"));
    // A modifier combination without a key is no hotkey.
    EXPECT_EQ(hotkeyCharsFromChoice(0, -1), QString());
    EXPECT_EQ(hotkeyCharsFromChoice(-1, 3), QString());
    EXPECT_EQ(hotkeyCharsFromChoice(18, 3), QString());
}

} // namespace
