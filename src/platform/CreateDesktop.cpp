#include "platform/CreateDesktop.h"

#include "platform/x11/X11Desktop.h"

namespace cb {

std::unique_ptr<Desktop> createDesktop(QObject* parent)
{
    return std::make_unique<X11Desktop>(parent);
}

} // namespace cb
