#include "browse/BrowseIcons.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

static void initBrowseResources()
{
    // Resources of a static library must be registered by hand.
    Q_INIT_RESOURCE(browse);
}

namespace cb {

namespace {

// Rendered once per size; QIcon picks the nearest for the view's icon size.
QIcon loadSvgIcon(const QString& name)
{
    static QHash<QString, QIcon> cache;
    const auto it = cache.constFind(name);
    if (it != cache.constEnd())
        return *it;

    static bool resourcesReady = false;
    if (!resourcesReady) {
        initBrowseResources();
        resourcesReady = true;
    }

    QIcon icon;
    QSvgRenderer renderer(QStringLiteral(":/browse/icons/%1.svg").arg(name));
    if (renderer.isValid()) {
        for (int size : {16, 20, 24, 32, 48}) {
            QPixmap pm(size, size);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            renderer.render(&p);
            p.end();
            icon.addPixmap(pm);
        }
    }
    cache.insert(name, icon);
    return icon;
}

} // namespace

QIcon categoryIcon(CategoryRole role)
{
    switch (role) {
    case CategoryRole::Root: return loadSvgIcon(QStringLiteral("root"));
    case CategoryRole::Default: return loadSvgIcon(QStringLiteral("folder-default"));
    case CategoryRole::Trash: return loadSvgIcon(QStringLiteral("trash"));
    case CategoryRole::Normal: break;
    }
    return loadSvgIcon(QStringLiteral("folder"));
}

ClipIconKind clipIconKind(const QString& type, const QString& url)
{
    if (!url.trimmed().isEmpty())
        return ClipIconKind::Url;
    const QString t = type.trimmed();
    if (t == QLatin1String("Bitmap"))
        return ClipIconKind::Bitmap;
    if (t == QLatin1String("Drop Files"))
        return ClipIconKind::DropFiles;
    if (t == QLatin1String("Metafile"))
        return ClipIconKind::Metafile;
    return ClipIconKind::Text;
}

int clipIconIndex(ClipIconKind kind)
{
    switch (kind) {
    case ClipIconKind::Text: return 8;
    case ClipIconKind::Bitmap: return 9;
    case ClipIconKind::Url: return 10;
    case ClipIconKind::DropFiles: return 16;
    case ClipIconKind::Metafile: return 17;
    }
    return 8;
}

QIcon clipIcon(ClipIconKind kind)
{
    switch (kind) {
    case ClipIconKind::Bitmap: return loadSvgIcon(QStringLiteral("clip-bitmap"));
    case ClipIconKind::Metafile: return loadSvgIcon(QStringLiteral("clip-metafile"));
    case ClipIconKind::DropFiles: return loadSvgIcon(QStringLiteral("clip-files"));
    case ClipIconKind::Url: return loadSvgIcon(QStringLiteral("clip-url"));
    case ClipIconKind::Text: break;
    }
    return loadSvgIcon(QStringLiteral("clip-text"));
}

} // namespace cb
