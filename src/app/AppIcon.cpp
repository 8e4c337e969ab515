#include "app/AppIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace cb {

namespace {

QPixmap drawIcon(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    // Board
    p.setPen(QPen(QColor(0x5b, 0x3a, 0x1a), 1.2));
    p.setBrush(QColor(0xc8, 0x8a, 0x4a));
    p.drawRoundedRect(QRectF(5, 4, 22, 26), 3, 3);
    // Paper
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 9, 16, 18));
    // Lines of text
    p.setPen(QPen(QColor(0x1f, 0x4e, 0x9c), 1.6));
    for (int y : {13, 17, 21})
        p.drawLine(QPointF(10.5, y), QPointF(21.5, y));
    // Clip
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.2));
    p.setBrush(QColor(0xb0, 0xb0, 0xb8));
    p.drawRoundedRect(QRectF(11, 2, 10, 5), 1.5, 1.5);
    return pm;
}

} // namespace

QIcon appIcon()
{
    static const QIcon icon = [] {
        QIcon i;
        for (int s : {16, 22, 24, 32, 48, 64})
            i.addPixmap(drawIcon(s));
        return i;
    }();
    return icon;
}

} // namespace cb
