#pragma once
// The window's layout on a first start, when no layout is stored: a window
// that fits the work area, a tree wide enough for its names and list columns
// wide enough for what they show.
#include "app/WindowLayout.h"

#include <QRect>

class QFontMetrics;

namespace cb {

class ClipStore;

// True when none of the window's own layout keys is stored yet.
bool layoutStored(const ClipStore& store);

// Two thirds of the work area, centred; the list's columns measured with its
// font; the tree about a sixth of the window.
WindowLayout firstRunLayout(const QRect& workArea, const QFontMetrics& listFont);

} // namespace cb
