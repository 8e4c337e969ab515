#pragma once
// A picture of the screen through the compositor's screencopy protocol
// (wlroots compositors), on a short connection of its own.
#include <QImage>

namespace cb::wayland {

// The first output as it shows now; null when the compositor offers no
// screencopy or refuses.
QImage copyScreen(int timeoutMs = 3000);

} // namespace cb::wayland
