#pragma once
// Which desktop backend the program runs on, decided once at start before
// the window system is opened: Wayland where the compositor lets a clipboard
// manager work (the data-control protocol), X11 (also through XWayland)
// otherwise. CUTTLEBOX_DESKTOP=x11 or =wayland forces either.
#include <QString>
#include <QStringList>

namespace cb {

enum class DesktopKind { X11, Wayland };

// What a Wayland compositor offers of the protocols the backend uses.
struct WaylandOffer {
    bool connected = false;
    int dataControlVersion = 0;     // zwlr_data_control_manager_v1
    bool virtualKeyboard = false;   // zwp_virtual_keyboard_manager_v1
    bool foreignToplevel = false;   // zwlr_foreign_toplevel_manager_v1
    bool screencopy = false;        // zwlr_screencopy_manager_v1
    bool layerShell = false;        // zwlr_layer_shell_v1
};

struct DesktopChoice {
    DesktopKind kind = DesktopKind::X11;
    // One line for the log and Help > About: what was chosen and why.
    QString summary;
    // What the compositor lacks, in words a user can look up.
    QStringList missing;
};

// forced: the variable's value ("", "x11", "wayland"); waylandDisplay: the
// WAYLAND_DISPLAY value; offer: what the compositor answered (unused when
// there is no Wayland display).
DesktopChoice decideDesktop(const QString& forced, const QString& waylandDisplay, const WaylandOffer& offer);

// Decides from the environment (asking the compositor when there is one),
// remembers the choice and points Qt at the matching platform unless the
// user chose one (QT_QPA_PLATFORM). Call before the application object.
const DesktopChoice& chooseDesktopAtStart();
// The choice made at start (X11 when chooseDesktopAtStart was not called).
const DesktopChoice& desktopChoice();

} // namespace cb
