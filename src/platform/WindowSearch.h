#pragma once
// Finding and activating other programs' windows, written once on top of the
// Desktop services.
#include "platform/Desktop.h"

namespace cb {

// The first visible top-level window, front to back, whose whole title equals
// title exactly (case matters; a prefix is no match). 0 when there is none or
// title is empty.
WindowId HandleFromTitle(Desktop& desktop, const QString& title);

// Brings the window to the foreground, restoring it when minimized, and waits
// (letting events run, at most settleMs) until it is the foreground window, so
// keys sent next reach it. caret, when given, receives the caret position of
// the window that had the focus before (when one had it and the window was
// not minimized). Returns true when the window is in the foreground.
bool MakeWindowActive(Desktop& desktop, WindowId window, QPoint* caret = nullptr,
                      int settleMs = 1000);

} // namespace cb
