#pragma once
// The program's icon (window, tray and the installed icon theme files), drawn
// from one SVG picture kept as a resource.
#include <QIcon>
#include <QImage>

namespace cb {
QIcon appIcon();
// The icon faded, with a pause sign over it: capture is paused.
QIcon pausedAppIcon();
// That picture at size x size pixels.
QImage pausedAppIconImage(int size);
// The picture at size x size pixels.
QImage appIconImage(int size);
}
