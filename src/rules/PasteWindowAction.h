#pragma once
// The rules' paste-window action: paste the clipboard into the window whose
// title a matching rule names, then give the foreground back.
#include "platform/Desktop.h"

#include <QString>

namespace cb {

class ClipStore;

class PasteWindowAction {
public:
    // The paste key of each window comes from the PasteKeys setting in store
    // (the built-in list without a store).
    explicit PasteWindowAction(Desktop& desktop, const ClipStore* store = nullptr)
        : m_desktop(desktop), m_store(store) {}

    // Finds a visible window titled exactly title; when there is one,
    // activates it, sends the paste key only when it really is in the
    // foreground, and activates the window that had the foreground before.
    // True when the paste key was sent.
    bool run(const QString& title);

private:
    Desktop& m_desktop;
    const ClipStore* m_store;
};

} // namespace cb
