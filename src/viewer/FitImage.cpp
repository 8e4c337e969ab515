#include "viewer/FitImage.h"

#include <algorithm>

namespace cb {

ImageMode imageModeFromSetting(int value)
{
    switch (value) {
    case 1: return ImageMode::Scale;
    case 2: return ImageMode::Stretch;
    default: return ImageMode::Scroll;
    }
}

FitResult fitImage(QSize picture, QSize pane)
{
    FitResult r;
    if (picture.isEmpty()) {
        r.rect = QRect(QPoint(0, 0), QSize(0, 0));
        return r;
    }
    const qint64 maxW = qint64(pane.width()) - 10;
    const qint64 maxH = qint64(pane.height()) - 10;
    const qint64 w0 = picture.width();
    const qint64 h0 = picture.height();

    int p = 100;
    qint64 w = w0, h = h0;
    // Whole per-cent steps, fraction dropped, largest that fits.
    while (p > 1 && (w > maxW || h > maxH)) {
        --p;
        w = w0 * p / 100;
        h = h0 * p / 100;
    }
    r.percent = p;
    const bool fits = w <= maxW && h <= maxH;
    const int left = fits ? int((pane.width() - w - 5) / 2) : 0;
    const int top = fits ? int((pane.height() - h - 5) / 2) : 0;
    r.rect = QRect(std::max(left, 0), std::max(top, 0), int(w), int(h));
    return r;
}

QRect pictureRect(ImageMode mode, QSize picture, QSize pane)
{
    switch (mode) {
    case ImageMode::Scale: return fitImage(picture, pane).rect;
    case ImageMode::Stretch: return QRect(QPoint(0, 0), pane);
    case ImageMode::Scroll: break;
    }
    return QRect(QPoint(0, 0), picture);
}

} // namespace cb
