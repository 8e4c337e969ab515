#pragma once
// Window questions asked on any of our private connections: the desktop on
// the UI thread, the selection watcher on its own thread.
#include "platform/Desktop.h"

namespace cb::x11 {

class X11Connection;

// True when an EWMH window manager runs (_NET_SUPPORTING_WM_CHECK).
bool hasWindowManager(X11Connection& conn);
// The top-level window that contains window (0 when it vanished).
WindowId topLevelOf(X11Connection& conn, WindowId window);
// The active window, or without a window manager the focused top level.
WindowId activeWindow(X11Connection& conn);
// _NET_WM_NAME, else WM_NAME (xterm and other old clients).
QString windowTitle(X11Connection& conn, WindowId window);

// Targets that describe the selection rather than hold content.
bool isMetaTarget(const QString& target);

} // namespace cb::x11
