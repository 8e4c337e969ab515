#pragma once
// The rules' paste-window action: paste the clipboard into the window whose
// title a matching rule names, then give the foreground back.
#include "platform/Desktop.h"

#include <QString>
#include <functional>

namespace cb {

class PasteWindowAction {
public:
    explicit PasteWindowAction(Desktop& desktop) : m_desktop(desktop) {}

    // The key codes (for TSendKeys::Send) that paste into a window; by
    // default Ctrl+V.
    void setPasteKeys(std::function<QString(WindowId target)> keys) { m_keys = std::move(keys); }

    // Finds a visible window titled exactly title; when there is one,
    // activates it, sends the paste key only when it really is in the
    // foreground, and activates the window that had the foreground before.
    // True when the paste key was sent.
    bool run(const QString& title);

private:
    Desktop& m_desktop;
    std::function<QString(WindowId)> m_keys;
};

} // namespace cb
