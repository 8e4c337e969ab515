#include "app/AppContext.h"

#include "capture/ClipCreator.h"
#include "platform/Desktop.h"
#include "platform/Prompter.h"

#if __has_include("platform/x11/X11Desktop.h")
#include "platform/x11/X11Desktop.h"
#define CB_HAVE_X11_DESKTOP 1
#endif

namespace cb {

AppContext::AppContext() = default;
AppContext::~AppContext() = default;

ClipCreator& AppContext::clipCreator()
{
    if (!creator)
        creator = std::make_unique<ClipCreator>(store, session, editCache, imageCache, *prompter);
    return *creator;
}

std::unique_ptr<Desktop> createDesktop()
{
#ifdef CB_HAVE_X11_DESKTOP
    return std::make_unique<X11Desktop>();
#else
    return nullptr;
#endif
}

} // namespace cb
