#pragma once
// Asks the compositor named by WAYLAND_DISPLAY which protocols it offers,
// on a short connection of its own (before Qt opens the window system).
#include "platform/DesktopChoice.h"

namespace cb::wayland {

WaylandOffer probeCompositor();

} // namespace cb::wayland
