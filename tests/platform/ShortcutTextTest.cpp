#include "platform/ShortcutText.h"

#include <gtest/gtest.h>

using namespace cb;

namespace {

struct ParseCase {
    const char* text;
    Qt::KeyboardModifiers mods;
    int key;
    const char* written; // how it is written back; nullptr = same as text
};

class ShortcutParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ShortcutParse, ReadsAndWritesBack)
{
    const ParseCase& c = GetParam();
    const KeyCombo combo = parseShortcutText(QString::fromUtf8(c.text));
    EXPECT_EQ(combo.key, c.key) << c.text;
    EXPECT_EQ(combo.modifiers, c.mods) << c.text;
    EXPECT_EQ(shortcutText(combo), QString::fromUtf8(c.written ? c.written : c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ShortcutParse,
    ::testing::Values(
        ParseCase{"Alt+Down", Qt::AltModifier, Qt::Key_Down, nullptr},
        ParseCase{"Alt+Up", Qt::AltModifier, Qt::Key_Up, nullptr},
        ParseCase{"Ctrl+Shift+F5", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F5, "Shift+Ctrl+F5"},
        ParseCase{"CTRL+V", Qt::ControlModifier, Qt::Key_V, "Ctrl+V"},
        ParseCase{"shift+ctrl+alt+z", Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, Qt::Key_Z,
                  "Shift+Ctrl+Alt+Z"},
        ParseCase{"Control+Backspace", Qt::ControlModifier, Qt::Key_Backspace, "Ctrl+BkSp"},
        ParseCase{"F12", Qt::NoModifier, Qt::Key_F12, nullptr},
        ParseCase{"Alt+0", Qt::AltModifier, Qt::Key_0, nullptr},
        ParseCase{"Ctrl+PgDn", Qt::ControlModifier, Qt::Key_PageDown, nullptr},
        ParseCase{"Ctrl+PgDown", Qt::ControlModifier, Qt::Key_PageDown, "Ctrl+PgDn"},
        ParseCase{"Shift+Ins", Qt::ShiftModifier, Qt::Key_Insert, nullptr},
        ParseCase{"Ctrl+Del", Qt::ControlModifier, Qt::Key_Delete, nullptr},
        ParseCase{"Esc", Qt::NoModifier, Qt::Key_Escape, nullptr},
        ParseCase{"Ctrl+Space", Qt::ControlModifier, Qt::Key_Space, nullptr},
        ParseCase{"Ctrl+Enter", Qt::ControlModifier, Qt::Key_Return, nullptr},
        ParseCase{"Ctrl++", Qt::ControlModifier, Qt::Key_Plus, nullptr},
        ParseCase{"Alt+Print", Qt::AltModifier, Qt::Key_Print, nullptr},
        ParseCase{" Alt + Home ", Qt::AltModifier, Qt::Key_Home, "Alt+Home"}));

TEST(ShortcutText, RejectsWhatNamesNoCombination)
{
    for (const char* bad : {"", "Ctrl+", "Hyper+A", "Ctrl+NoSuchKey", "Win+A", "F0", "F99", "Ctrl+Alt"})
        EXPECT_FALSE(parseShortcutText(QString::fromUtf8(bad)).isValid()) << bad;
    EXPECT_EQ(shortcutText(KeyCombo{}), QString());
}

} // namespace
