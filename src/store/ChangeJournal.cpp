#include "store/ChangeJournal.h"

#include "store/ClipStore.h"

#include <QStringList>

namespace cb {

namespace {

// Name and body of each trigger; content without a clip id is noted nowhere
// (it belongs to no clip).
const QList<QPair<QString, QString>>& triggers()
{
    static const QList<QPair<QString, QString>> list{
        {QStringLiteral("CLIPCHANGES_CLIP_GONE"),
         QStringLiteral("AFTER DELETE ON CLIPDATA BEGIN INSERT OR IGNORE INTO CLIPCHANGES (ClipID) "
                        "VALUES (OLD.ROWID); END")},
        {QStringLiteral("CLIPCHANGES_CONTENT_NEW"),
         QStringLiteral("AFTER INSERT ON BLOBS WHEN NEW.ClipID IS NOT NULL BEGIN INSERT OR IGNORE INTO "
                        "CLIPCHANGES (ClipID) VALUES (NEW.ClipID); END")},
    };
    return list;
}

qint64 partsPresent(const ClipStore& store)
{
    QStringList names{QStringLiteral("CLIPCHANGES")};
    for (const auto& t : triggers())
        names << t.first;
    const QString json = QStringLiteral("[\"") + names.join(QStringLiteral("\",\"")) + QStringLiteral("\"]");
    return store
        .scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN (SELECT value FROM json_each(?))"),
                {json})
        .toLongLong();
}

} // namespace

bool ensureChangeJournal(ClipStore& store)
{
    if (partsPresent(store) == triggers().size() + 1)
        return true;
    try {
        ClipStore::Transaction tx(store);
        store.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS CLIPCHANGES (ClipID INTEGER PRIMARY KEY)"));
        for (const auto& t : triggers())
            store.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS ") + t.first + QLatin1Char(' ') + t.second);
        store.exec(QStringLiteral("INSERT OR IGNORE INTO CLIPCHANGES (ClipID) VALUES (0)"));
        tx.commit();
        return true;
    } catch (const SqlError&) {
        return false;
    }
}

bool changeJournalInDoubt(const ClipStore& store)
{
    try {
        return partsPresent(store) != triggers().size() + 1
            || !store.scalar(QStringLiteral("SELECT 1 FROM CLIPCHANGES WHERE ClipID = 0")).isNull();
    } catch (const SqlError&) {
        return true;
    }
}

void clearChangeJournal(ClipStore& store)
{
    try {
        store.exec(QStringLiteral("DELETE FROM CLIPCHANGES"));
    } catch (const SqlError&) {
        // No journal: the next start checks in full.
    }
}

QList<qint64> changedClips(const ClipStore& store, qint64 afterId, int limit)
{
    QList<qint64> out;
    try {
        Query q = store.query(QStringLiteral("SELECT ClipID FROM CLIPCHANGES WHERE ClipID > ? ORDER BY ClipID LIMIT ?"),
                              {qMax<qint64>(afterId, 0), limit});
        while (q.next())
            out.append(q.int64(0));
    } catch (const SqlError&) {
    }
    return out;
}

} // namespace cb
