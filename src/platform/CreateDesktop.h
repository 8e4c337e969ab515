#pragma once
// The desktop the program runs on.
#include "platform/Desktop.h"

#include <memory>

namespace cb {

// The X11 backend; without an X display it reports isAvailable() false.
std::unique_ptr<Desktop> createDesktop(QObject* parent = nullptr);

} // namespace cb
