// The paste key of a window: Ctrl+V, except for the window classes the
// PasteKeys setting names (terminals by default, Ctrl+Shift+V).
#include "platform/PasteKeys.h"
#include "platform/ShortcutText.h"
#include "platform/sim/SimDesktop.h"

#include <gtest/gtest.h>

using namespace cb;

namespace {

struct Case {
    const char* wmClass;
    const char* setting;
    const char* expected;
};

class PasteKeysTable : public ::testing::TestWithParam<Case> {};

TEST_P(PasteKeysTable, ChoosesTheKeyByClass)
{
    const Case& c = GetParam();
    const KeyCombo combo = pasteKeyForClass(QString::fromUtf8(c.wmClass), QString::fromUtf8(c.setting));
    EXPECT_EQ(shortcutText(combo), QString::fromUtf8(c.expected)) << c.wmClass << " / " << c.setting;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PasteKeysTable,
    ::testing::Values(
        // Default list: the common terminals, whatever the case of the class.
        Case{"Gnome-terminal", "", "Shift+Ctrl+V"}, Case{"gnome-terminal-server", "", "Shift+Ctrl+V"},
        Case{"konsole", "", "Shift+Ctrl+V"}, Case{"Xfce4-terminal", "", "Shift+Ctrl+V"},
        Case{"TILIX", "", "Shift+Ctrl+V"}, Case{"Alacritty", "", "Shift+Ctrl+V"},
        Case{"kitty", "", "Shift+Ctrl+V"}, Case{"Terminator", "", "Shift+Ctrl+V"},
        Case{"firefox", "", "Ctrl+V"}, Case{"", "", "Ctrl+V"}, Case{"libreoffice-writer", "", "Ctrl+V"},
        // A setting of its own replaces the list.
        Case{"URxvt", "URxvt=Shift+Ins\r\nkitty=Ctrl+Shift+V", "Shift+Ins"},
        Case{"konsole", "URxvt=Shift+Ins", "Ctrl+V"},
        Case{"KITTY", "urxvt=Shift+Ins\nkitty = ctrl+shift+v\n", "Shift+Ctrl+V"},
        // Lines that do not parse are skipped.
        Case{"kitty", "kitty=Hyper+V\nkitty=Ctrl+Shift+V", "Shift+Ctrl+V"},
        Case{"kitty", "kitty=\n=Ctrl+B\nnonsense", "Ctrl+V"},
        Case{"a=b", "a=b=Ctrl+B", "Ctrl+V"}));

TEST(PasteKeys, AWindowIsLookedUpByItsClass)
{
    SimDesktop sim;
    const WindowId term = sim.addWindow(QStringLiteral("user@host: ~"), QStringLiteral("Gnome-terminal"));
    const WindowId editor = sim.addWindow(QStringLiteral("notes"), QStringLiteral("gedit"));
    EXPECT_EQ(pasteKeyForWindow(sim, term, {}), (KeyCombo{Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_V}));
    EXPECT_EQ(pasteKeyForWindow(sim, editor, {}), ctrlV());
    EXPECT_EQ(pasteKeyForWindow(sim, 0, {}), ctrlV());
    EXPECT_EQ(pasteKeyForWindow(sim, 0xdead, {}), ctrlV());
}

} // namespace
