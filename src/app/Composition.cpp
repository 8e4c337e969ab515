#include "app/Composition.h"

#include "app/AppContext.h"
#include "app/TfrmMain.h"

namespace cb {

Composition::Composition(AppContext& ctx, TfrmMain& main, QObject* parent)
    : QObject(parent), m_ctx(ctx), m_main(main)
{
    // Our own window, so capture can tell copies made inside it.
    m_main.creationHooks().runClipListClick = [this] {
        m_ctx.session.mainWindow = WindowId(m_main.winId());
    };
}

} // namespace cb
