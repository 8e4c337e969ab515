#include "paste/WindowRouting.h"

#include "platform/SendKeys.h"
#include "platform/WindowSearch.h"
#include "store/Preferences.h"

#include <QPointer>

namespace cb {

QString anyWindowTitle()
{
    return QStringLiteral("<Any Window>");
}

bool routingSourceMatches(const Preferences& prefs, const QString& window)
{
    if (!prefs.windowRouting)
        return false;
    return prefs.wrSource.isEmpty() || prefs.wrSource == anyWindowTitle() || prefs.wrSource == window;
}

WindowRouter::WindowRouter(Desktop& desktop, const Preferences& prefs, QObject* parent)
    : QObject(parent), m_desktop(desktop), m_prefs(prefs)
{
}

void WindowRouter::onClipboardChangeHandled(const QString& window)
{
    if (routingSourceMatches(m_prefs, window))
        route();
}

bool WindowRouter::route()
{
    // Scripts let events run; a change handled meanwhile is not routed into
    // the middle of this one.
    if (m_routing)
        return false;
    m_routing = true;
    QPointer<WindowRouter> alive(this);
    if (unregisterPickerHotkey)
        unregisterPickerHotkey();

    bool pasted = false;
    // Copies: the settings may be reloaded while a script waits.
    const QString title = m_prefs.wrTitle;
    const QString pre = m_prefs.wrPrePaste;
    const QString post = m_prefs.wrPostPaste;
    // Also copies: this object may go while a script waits.
    const KeystrokeScriptOptions options = m_scriptOptions;
    const int activationMs = m_activationMs;
    const auto pasteCodes = pasteCodesFor;
    Desktop& desktop = m_desktop;
    if (HandleFromTitle(desktop, title) != 0) {
        const WindowId previous = desktop.foregroundWindow();
        // Looked up again: the first match may have gone meanwhile.
        const WindowId target = HandleFromTitle(desktop, title);
        // Keys go out only when the target is really in front: otherwise they
        // would land in whatever window has the focus.
        if (target && MakeWindowActive(desktop, target, nullptr, activationMs)
            && desktop.foregroundWindow() == target) {
            SendKeystrokeScript(desktop, pre, options);
            TSendKeys keys(desktop);
            keys.setLetEventsRun(options.letEventsRun);
            keys.Send(pasteCodes ? pasteCodes(target) : ctrlVCodes());
            SendKeystrokeScript(desktop, post, options);
            pasted = true;
        }
        if (previous && previous != desktop.foregroundWindow())
            MakeWindowActive(desktop, previous, nullptr, activationMs);
    }

    if (!alive)
        return pasted;
    if (registerPickerHotkey)
        registerPickerHotkey();
    m_routing = false;
    emit routed(pasted);
    return pasted;
}

} // namespace cb
