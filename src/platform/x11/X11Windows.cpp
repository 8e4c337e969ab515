#include "platform/x11/X11Windows.h"

#include "platform/x11/X11Connection.h"

#include <X11/Xlib.h>

namespace cb::x11 {

bool hasWindowManager(X11Connection& conn)
{
    if (!conn.isOpen())
        return false;
    const auto check = conn.cardinals(conn.root(), "_NET_SUPPORTING_WM_CHECK");
    if (check.isEmpty() || !check.first())
        return false;
    // A stale property left by a window manager that died names a window
    // that no longer exists.
    const auto self = conn.cardinals(check.first(), "_NET_SUPPORTING_WM_CHECK");
    return !self.isEmpty() && self.first() == check.first();
}

WindowId topLevelOf(X11Connection& conn, WindowId window)
{
    Display* dpy = conn.display();
    Window w = window;
    for (int depth = 0; w && depth < 64; ++depth) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(dpy, w, &root, &parent, &children, &n)) {
            conn.takeError();
            return 0;
        }
        if (children)
            XFree(children);
        if (parent == root)
            return w;
        w = parent;
    }
    return 0;
}

WindowId activeWindow(X11Connection& conn)
{
    if (!conn.isOpen())
        return 0;
    if (hasWindowManager(conn)) {
        const auto active = conn.cardinals(conn.root(), "_NET_ACTIVE_WINDOW");
        return active.isEmpty() ? 0 : active.first();
    }
    // No window manager: the window holding the input focus.
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(conn.display(), &focus, &revert);
    if (focus == None || focus == PointerRoot || focus == conn.root())
        return 0;
    return topLevelOf(conn, focus);
}

QString windowTitle(X11Connection& conn, WindowId window)
{
    if (!conn.isOpen() || !window)
        return {};
    QString title = conn.text(window, "_NET_WM_NAME");
    if (title.isEmpty())
        title = conn.text(window, "WM_NAME");
    return title;
}

bool isMetaTarget(const QString& t)
{
    return t == QLatin1String("TARGETS") || t == QLatin1String("MULTIPLE")
        || t == QLatin1String("TIMESTAMP") || t == QLatin1String("SAVE_TARGETS")
        || t == QLatin1String("DELETE") || t == QLatin1String("INCR");
}

} // namespace cb::x11
