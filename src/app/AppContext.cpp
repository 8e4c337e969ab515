#include "app/AppContext.h"

#include "capture/ClipCreator.h"
#include "platform/Desktop.h"
#include "platform/Prompter.h"

#include "platform/CreateDesktop.h"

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
    return cb::createDesktop(static_cast<QObject*>(nullptr));
}

} // namespace cb
