#include "platform/WindowSearch.h"

#include "platform/EventLoopWait.h"

namespace cb {

WindowId HandleFromTitle(Desktop& desktop, const QString& title)
{
    if (title.isEmpty())
        return 0;
    const QList<WindowInfo> windows = desktop.topLevelWindows();
    for (const WindowInfo& w : windows)
        if (w.visible && w.title == title)
            return w.id;
    return 0;
}

bool MakeWindowActive(Desktop& desktop, WindowId window, QPoint* caret, int settleMs)
{
    if (!window)
        return false;
    const auto info = desktop.windowInfo(window);
    if (!info)
        return false; // gone
    if (!info->minimized && caret && desktop.foregroundWindow() != 0)
        *caret = desktop.caretPosition();
    if (desktop.foregroundWindow() == window && !info->minimized)
        return true;
    if (!desktop.activateWindow(window))
        return false;
    // The window manager acts on the request asynchronously; a restored
    // window is ready once it is shown again.
    return letEventsRunUntil(
        [&] {
            if (desktop.foregroundWindow() != window)
                return false;
            if (!info->minimized)
                return true;
            const auto now = desktop.windowInfo(window);
            return now && !now->minimized;
        },
        settleMs);
}

} // namespace cb
