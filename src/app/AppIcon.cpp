#include "app/AppIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

static void initAppIconResources()
{
    // Resources of a static library must be registered by hand.
    Q_INIT_RESOURCE(appicon);
}

namespace cb {

QImage appIconImage(int size)
{
    static const bool ready = (initAppIconResources(), true);
    Q_UNUSED(ready);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/app/icons/cuttlebox.svg"));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p);
    return image;
}

QIcon appIcon()
{
    static const QIcon icon = [] {
        QIcon i;
        for (int s : {16, 22, 24, 32, 48, 64})
            i.addPixmap(QPixmap::fromImage(appIconImage(s)));
        return i;
    }();
    return icon;
}

QImage pausedAppIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(0.45);
    p.drawImage(0, 0, appIconImage(size));
    p.setOpacity(1.0);
    // Two bars in the lower right, large enough to read at 16 pixels.
    const qreal unit = size / 16.0;
    const QRectF badge(size - 10 * unit, size - 10 * unit, 10 * unit, 10 * unit);
    p.setPen(QPen(Qt::white, qMax<qreal>(1.0, unit)));
    p.setBrush(QColor(200, 40, 40));
    p.drawEllipse(badge.adjusted(unit / 2, unit / 2, -unit / 2, -unit / 2));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const qreal barW = 2 * unit, barH = 5 * unit;
    const qreal top = badge.center().y() - barH / 2;
    p.drawRect(QRectF(badge.center().x() - 2.5 * unit, top, barW, barH));
    p.drawRect(QRectF(badge.center().x() + 0.5 * unit, top, barW, barH));
    return image;
}

QIcon pausedAppIcon()
{
    static const QIcon icon = [] {
        QIcon i;
        for (int s : {16, 22, 24, 32, 48, 64})
            i.addPixmap(QPixmap::fromImage(pausedAppIconImage(s)));
        return i;
    }();
    return icon;
}

} // namespace cb
