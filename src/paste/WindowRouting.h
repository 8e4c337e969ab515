#pragma once
// Window routing: after each handled clipboard change, the clipboard is
// pasted into one chosen window between two keystroke scripts, and the focus
// goes back to the window the user was in. Reads only the in-memory copies of
// the routing settings (Preferences), as loaded at start or by the dialog.
#include "paste/KeystrokeScript.h"
#include "platform/Desktop.h"

#include <QObject>
#include <QString>
#include <functional>

namespace cb {

struct Preferences;

// The source entry that matches every window.
QString anyWindowTitle(); // "<Any Window>"

// Whether a change copied from window (its title, "" when unknown) is routed.
bool routingSourceMatches(const Preferences& prefs, const QString& window);

class WindowRouter : public QObject {
    Q_OBJECT
public:
    WindowRouter(Desktop& desktop, const Preferences& prefs, QObject* parent = nullptr);

    // The picker hotkey is withdrawn while a routing step runs.
    std::function<void()> unregisterPickerHotkey;
    std::function<void()> registerPickerHotkey;
    // The key codes (TSendKeys) that paste into this window; Ctrl+V unless
    // set (terminals paste with Ctrl+Shift+V).
    std::function<QString(WindowId)> pasteCodesFor;

    KeystrokeScriptOptions& scriptOptions() { return m_scriptOptions; }
    // How long activating a window may take before it counts as failed.
    void setActivationTimeout(int ms) { m_activationMs = ms; }

    bool isRouting() const { return m_routing; }

public slots:
    // Connected to the capture's "clipboard change handled" signal.
    void onClipboardChangeHandled(const QString& window);
    // The routing step itself; true when the paste was sent.
    bool route();

signals:
    // After every routing step: whether the target was found and in front
    // and the paste sent.
    void routed(bool pasted);

private:
    Desktop& m_desktop;
    const Preferences& m_prefs;
    KeystrokeScriptOptions m_scriptOptions;
    int m_activationMs = 1000;
    bool m_routing = false;
};

} // namespace cb
