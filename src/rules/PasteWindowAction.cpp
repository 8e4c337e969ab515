#include "rules/PasteWindowAction.h"

#include "platform/PasteKeys.h"
#include "platform/SendKeys.h"
#include "platform/WindowSearch.h"
#include "store/SettingsTable.h"

namespace cb {

bool PasteWindowAction::run(const QString& title)
{
    if (title.isEmpty())
        return false;
    const WindowId target = HandleFromTitle(m_desktop, title);
    if (target == 0)
        return false;
    const WindowId before = m_desktop.foregroundWindow();
    bool sent = false;
    // Keys sent while another window has the foreground would land there.
    if (MakeWindowActive(m_desktop, target) && m_desktop.foregroundWindow() == target) {
        const QString setting = m_store ? readSetting(*m_store, QStringLiteral("PasteKeys")) : QString();
        TSendKeys keys(m_desktop);
        sent = sendPasteKey(keys, pasteKeyForWindow(m_desktop, target, setting));
    }
    if (before != 0 && before != target)
        MakeWindowActive(m_desktop, before);
    return sent;
}

} // namespace cb
