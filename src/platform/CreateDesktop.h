#pragma once
// The desktop the program runs on.
#include "platform/Desktop.h"

#include <memory>

namespace cb {

// The backend chosen at start (chooseDesktopAtStart): Wayland or X11; without
// a display it reports isAvailable() false.
std::unique_ptr<Desktop> createDesktop(QObject* parent = nullptr);

} // namespace cb
