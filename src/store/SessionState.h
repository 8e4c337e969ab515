#pragma once
// Shared state of the running program that several subsystems coordinate
// through. Owned by the main window, passed by reference.
#include "platform/Desktop.h"

#include <QString>

namespace cb {

struct SessionState {
    // One-shot: the next clipboard change is our own write; capture skips it.
    bool ownClipboardWrite = false;
    // One-shot: the next change from our own window is captured (screen capture).
    bool captureFromOwnWindow = false;
    // What that change put on the clipboard: it is stored from here, also
    // when another program took the clipboard before capture got to it.
    ClipboardFormats captureFromOwnWindowContent;
    // The last text put on or taken from the clipboard; a repeat is not stored.
    QString lastClipboardText;
    // The window last in the foreground while AutoPaste is on.
    WindowId autoPasteTarget = 0;
    // Our own main window, for "copied inside our window" checks.
    WindowId mainWindow = 0;

    qint64 defaultCategoryId = 0;
    qint64 trashCategoryId = 0;
    qint64 currentCategoryId = 0;   // the category on display, 0 for none

    bool webBrowserAvailable = false;
    // The rules switch (mnuRulesOn): on at every start, never saved.
    bool rulesEnabled = true;
};

} // namespace cb
