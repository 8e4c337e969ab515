#include "browse/ClipCommands.h"

#include "store/ClipRows.h"
#include "store/ClipStore.h"

namespace cb {

void moveClipsToCategory(ClipStore& store, const QList<qint64>& clipIds, qint64 categoryId)
{
    ClipStore::Transaction tx(store);
    for (qint64 id : clipIds)
        store.exec(QStringLiteral("UPDATE CLIPDATA SET CATID=? WHERE ROWID=?"), {categoryId, id});
    tx.commit();
}

void deleteClipsForGood(ClipStore& store, const QList<qint64>& clipIds)
{
    ClipStore::Transaction tx(store);
    for (qint64 id : clipIds)
        deleteClip(store, id);
    tx.commit();
}

void emptyTrash(ClipStore& store, qint64 trashId)
{
    deleteClipsInCategory(store, trashId);
}

bool categoryHasClips(const ClipStore& store, qint64 categoryId)
{
    return store.scalar(QStringLiteral("SELECT 1 FROM CLIPDATA WHERE CATID=? LIMIT 1"), {categoryId}).isValid();
}

QString clipCountText(const QString& categoryName, qint64 count)
{
    return categoryName + QStringLiteral(" - ") + QString::number(count) + QStringLiteral(" items     ");
}

} // namespace cb
