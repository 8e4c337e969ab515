#include "platform/CreateDesktop.h"

#include "platform/DesktopChoice.h"
#include "platform/wayland/WaylandDesktop.h"
#include "platform/x11/X11Desktop.h"

namespace cb {

std::unique_ptr<Desktop> createDesktop(QObject* parent)
{
    if (desktopChoice().kind == DesktopKind::Wayland)
        return std::make_unique<WaylandDesktop>(parent);
    return std::make_unique<X11Desktop>(parent);
}

} // namespace cb
