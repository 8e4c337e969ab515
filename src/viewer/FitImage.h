#pragma once
// Where a picture goes in the picture pane for each display mode. Pure
// geometry, no widgets, so the rules can be checked without a display.
#include <QRect>
#include <QSize>

namespace cb {

// ImageScale setting values.
enum class ImageMode { Scroll = 0, Scale = 1, Stretch = 2 };
ImageMode imageModeFromSetting(int value); // anything unknown is Scroll

struct FitResult {
    QRect rect;      // the picture's place inside the pane
    int percent = 100;
};

// Scale mode: the picture keeps its size when it fits the pane less a
// 10-pixel margin, else shrinks to the largest whole percentage that fits;
// then it is centred ((pane - picture - 5) / 2 on each axis). A pane too small
// for even 1 per cent gets the picture at 1 per cent at the top left.
FitResult fitImage(QSize picture, QSize pane);

// The picture's rectangle for a mode (Scroll: own size at the top left;
// Stretch: the whole pane).
QRect pictureRect(ImageMode mode, QSize picture, QSize pane);

} // namespace cb
