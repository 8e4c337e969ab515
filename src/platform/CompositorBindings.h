#pragma once
// Wayland gives no program a global key grab: the compositor's own key
// bindings run our command line instead. These are the lines a user pastes
// into the compositor's configuration for one hotkey.
#include "platform/Desktop.h"

namespace cb {

enum class Compositor { Sway, Hyprland };

// The binding that runs `program --command <command>` on the combination;
// empty when the combination has no name there. The program path is quoted
// where it needs it.
QString compositorBinding(Compositor compositor, const KeyCombo& combo, const QString& program,
                          const QString& command);

} // namespace cb
