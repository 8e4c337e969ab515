#include "paste/PastePickerPlacement.h"

#include <QtGlobal>

#include <optional>

namespace cb {
namespace {

std::optional<int> number(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

int bounded(std::optional<int> value, int designed, int minimum, int maximum)
{
    maximum = qMax(minimum, maximum);
    return qBound(minimum, value.value_or(designed), maximum);
}

} // namespace

int pickerClipCount(const QString& numClips)
{
    return qBound(5, number(numClips).value_or(10), 50);
}

QSize pickerSize(const QString& ppWidth, const QString& ppHeight, const QSize& designed,
                 const QSize& minimum, const QRect& area)
{
    const QSize most = area.isValid() ? area.size() : QSize(designed.width() * 8, designed.height() * 8);
    return {bounded(number(ppWidth), designed.width(), minimum.width(), most.width()),
            bounded(number(ppHeight), designed.height(), minimum.height(), most.height())};
}

QPoint placePicker(const QPoint& point, const QSize& size, const QRect& area)
{
    if (!area.isValid())
        return point;
    QPoint p = point;
    // Right and bottom first, so a picker larger than the area keeps its
    // top-left corner visible.
    p.setX(qMin(p.x(), area.left() + area.width() - size.width()));
    p.setY(qMin(p.y(), area.top() + area.height() - size.height()));
    p.setX(qMax(p.x(), area.left()));
    p.setY(qMax(p.y(), area.top()));
    return p;
}

} // namespace cb
