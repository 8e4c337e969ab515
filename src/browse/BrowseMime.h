#pragma once
// Drag payloads between the clip list and the category tree. Our own MIME
// types, so nothing dropped from another program is mistaken for them.
#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QList>
#include <QMimeData>
#include <QString>

namespace cb {

inline const QString kClipIdsMime = QStringLiteral("application/x-cuttlebox-clip-ids");
inline const QString kCategoryMime = QStringLiteral("application/x-cuttlebox-category");

struct ClipDrag {
    qint64 sourceCategoryId = 0;
    QList<qint64> clipIds;
};

inline QMimeData* makeClipDragMime(const ClipDrag& drag)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << drag.sourceCategoryId << drag.clipIds;
    auto* mime = new QMimeData;
    mime->setData(kClipIdsMime, bytes);
    return mime;
}

inline bool readClipDrag(const QMimeData* mime, ClipDrag& drag)
{
    if (!mime || !mime->hasFormat(kClipIdsMime))
        return false;
    QDataStream in(mime->data(kClipIdsMime));
    in >> drag.sourceCategoryId >> drag.clipIds;
    return in.status() == QDataStream::Ok;
}

inline QMimeData* makeCategoryDragMime(qint64 categoryId)
{
    auto* mime = new QMimeData;
    mime->setData(kCategoryMime, QByteArray::number(categoryId));
    return mime;
}

inline bool readCategoryDrag(const QMimeData* mime, qint64& categoryId)
{
    if (!mime || !mime->hasFormat(kCategoryMime))
        return false;
    bool ok = false;
    categoryId = mime->data(kCategoryMime).toLongLong(&ok);
    return ok;
}

} // namespace cb
