#include "app/RoutingWiring.h"

#include "app/AppContext.h"
#include "app/CommandSet.h"
#include "app/SettingsApplier.h"
#include "app/TfrmMain.h"
#include "capture/CaptureCycle.h"
#include "paste/WindowRouting.h"
#include "paste/WindowRoutingDialog.h"
#include "platform/Desktop.h"

#include <QAction>

namespace cb {

RoutingWiring::RoutingWiring(AppContext& ctx, TfrmMain& main, QObject* parent)
    : QObject(parent), m_ctx(ctx), m_main(main)
{
    if (m_ctx.desktop)
        m_router = std::make_unique<WindowRouter>(*m_ctx.desktop, m_ctx.prefs);
    if (QAction* a = m_main.commands().action(QStringLiteral("WindowRouting1"))) {
        a->setEnabled(m_ctx.desktop != nullptr);
        connect(a, &QAction::triggered, this, [this] { openDialog(); });
    }
}

RoutingWiring::~RoutingWiring() = default;

void RoutingWiring::attachCapture(CaptureCycle& capture)
{
    if (m_router)
        connect(&capture, &CaptureCycle::clipboardChangeHandled, m_router.get(),
                &WindowRouter::onClipboardChangeHandled, Qt::UniqueConnection);
}

bool RoutingWiring::openDialog()
{
    bool confirmed = false;
    if (m_ctx.desktop && m_ctx.store.isOpen()) {
        TfrmWindowRouting dialog(*m_ctx.desktop, m_ctx.store, m_ctx.prefs, m_ctx.prompter.get(), &m_main);
        confirmed = dialog.exec() == QDialog::Accepted;
    }
    // The command toggles its check when triggered; it shows the setting.
    showRoutingState();
    return confirmed;
}

void RoutingWiring::showRoutingState()
{
    m_main.settingsApplier().applyWindowRouting(m_ctx.prefs.windowRouting);
}

} // namespace cb
