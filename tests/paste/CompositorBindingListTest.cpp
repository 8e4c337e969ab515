// The compositor lines the Options dialog shows on Wayland: each hotkey runs
// the matching command; what no command serves yet is said, not invented.
#include "paste/CompositorBindingList.h"
#include "platform/ShortcutText.h"

#include <gtest/gtest.h>

using namespace cb;

TEST(CompositorBindingList, EveryHotkeyRunsItsCommandAndClipHotkeysNameTheirClip)
{
    ProgramHotkeyCombos program;
    program.picker = parseShortcutText(QStringLiteral("Ctrl+Alt+V"));
    program.openWindow = parseShortcutText(QStringLiteral("Ctrl+Alt+O"));
    program.nextClip = parseShortcutText(QStringLiteral("Alt+Down"));
    const QList<StoredClipHotkey> clips{{12, QStringLiteral("1A"), 1}, {40, QStringLiteral("F5"), 0},
                                        {41, QStringLiteral("3Q"), 2}, {42, QStringLiteral("9Z"), 1}};
    const QString sway = compositorBindingList(Compositor::Sway, program, clips, QStringLiteral("/opt/cb/cuttlebox"));
    EXPECT_EQ(sway.split(QLatin1Char('\n')),
              QStringList({QStringLiteral("bindsym --no-repeat Ctrl+Mod1+v exec /opt/cb/cuttlebox --command picker"),
                           QStringLiteral("bindsym --no-repeat Ctrl+Mod1+o exec /opt/cb/cuttlebox --command show-window"),
                           QStringLiteral("# Next Clip (Alt+Down): not available on Wayland yet"),
                           QStringLiteral("bindsym --no-repeat Ctrl+Mod1+a exec /opt/cb/cuttlebox --command paste 12"),
                           QStringLiteral("bindsym --no-repeat F5 exec /opt/cb/cuttlebox --command copy 40"),
                           QStringLiteral("bindsym --no-repeat Shift+Ctrl+q exec /opt/cb/cuttlebox --command paste 41")}));
    const QString hypr = compositorBindingList(Compositor::Hyprland, {}, {clips.first()}, QStringLiteral("cuttlebox"));
    EXPECT_EQ(hypr, QStringLiteral("bind = CTRL ALT, a, exec, cuttlebox --command paste 12"));
    EXPECT_EQ(compositorBindingList(Compositor::Sway, {}, {}, QStringLiteral("cuttlebox")), QString());
}
