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

} // namespace cb
