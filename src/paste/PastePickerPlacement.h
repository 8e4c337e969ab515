#pragma once
// Where the paste picker goes and how big it is: the settings it keeps are
// plain text and may hold anything, so every value is bounded here.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace cb {

// NumClips as the Options dialog allows it: 5 ... 50; 10 when not a number.
int pickerClipCount(const QString& numClips);

// The picker's size from PPWidth/PPHeight: the designed size where a value is
// absent or not a number, never below minimum (one row shows) nor beyond the
// area.
QSize pickerSize(const QString& ppWidth, const QString& ppHeight, const QSize& designed,
                 const QSize& minimum, const QRect& area);

// The top-left corner for a picker of this size wanted at point: moved only
// as far as needed to keep it inside area on every side.
QPoint placePicker(const QPoint& point, const QSize& size, const QRect& area);

} // namespace cb
