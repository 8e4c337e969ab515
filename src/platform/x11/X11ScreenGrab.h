#pragma once
// Reads a rectangle of the root window through shared memory. A plain
// GetImage of an 8K screen moves 130 MB through the X socket and takes the
// server seconds; with MIT-SHM the server writes straight into our memory.
#include <QImage>
#include <QRect>

namespace cb::x11 {

class X11Connection;

// A null image when shared memory is not offered (a remote display) or the
// screen's pixel layout is not plain 32-bit RGB; the caller then grabs the
// usual way.
QImage grabRootThroughSharedMemory(X11Connection& conn, const QRect& area);

} // namespace cb::x11
