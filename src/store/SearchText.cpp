#include "store/SearchText.h"

#include "store/ClipRecord.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"

namespace cb {

namespace {

// The trigram tokenizer indexes runs of three characters; shorter needles
// cannot use the index.
constexpr int kIndexedLength = 3;

const QString kCreate = QStringLiteral(
    "CREATE VIRTUAL TABLE IF NOT EXISTS CLIPTEXT USING fts5(Body, BlobID UNINDEXED, "
    "tokenize='trigram case_sensitive 1')");

int codePoints(const QString& s)
{
    int n = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

// Runs one change to the derived table in a savepoint of its own, so that a
// missing or damaged table costs only its own row, never the caller's work.
template <typename F>
void guarded(ClipStore& store, F&& change)
{
    if (!store.isOpen())
        return;
    try {
        ClipStore::Transaction sp(store);
        change();
        sp.commit();
    } catch (const SqlError&) {
        // A table that cannot take the row is out of step from here on: drop
        // it, so that it is built again rather than trusted.
        dropSearchTable(store);
    }
}

} // namespace

QString searchFold(const QString& text)
{
    QString folded = text.toUpper();
    folded.remove(QChar(0));
    return folded;
}

QString searchTextOf(const QString& type, const QByteArray& content)
{
    if (isPicture(clipTypeFromName(type)))
        return {};
    TextBuffer buffer;
    try {
        if (!buffer.loadContent(content))
            return {};
    } catch (const std::exception&) {
        return {};
    }
    return searchFold(buffer.plainText());
}

bool ensureSearchTable(ClipStore& store)
{
    try {
        store.exec(kCreate);
        return true;
    } catch (const SqlError&) {
        return false;
    }
}

bool searchTableExists(const ClipStore& store)
{
    return store.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name='CLIPTEXT'"))
        .isValid();
}

void dropSearchTable(ClipStore& store)
{
    try {
        store.exec(QStringLiteral("DROP TABLE IF EXISTS CLIPTEXT"));
    } catch (const SqlError&) {
        // A table too damaged to drop is dropped on the next start.
    }
}

void writeSearchText(ClipStore& store, qint64 clipId, qint64 blobId, const QString& folded)
{
    guarded(store, [&] {
        store.exec(QStringLiteral("DELETE FROM CLIPTEXT WHERE rowid = ?"), {clipId});
        store.exec(QStringLiteral("INSERT INTO CLIPTEXT (rowid, Body, BlobID) VALUES (?, ?, ?)"),
                   {clipId, folded, blobId});
    });
}

void deleteSearchText(ClipStore& store, qint64 clipId)
{
    guarded(store, [&] { store.exec(QStringLiteral("DELETE FROM CLIPTEXT WHERE rowid = ?"), {clipId}); });
}

void deleteSearchTextOfCategory(ClipStore& store, qint64 categoryId)
{
    guarded(store, [&] {
        store.exec(QStringLiteral("DELETE FROM CLIPTEXT WHERE rowid IN (SELECT ROWID FROM CLIPDATA WHERE CatID = ?)"),
                   {categoryId});
    });
}

QList<qint64> clipsNeedingSearchText(const ClipStore& store, qint64 afterId, int limit, qint64* lastChecked)
{
    QList<qint64> out;
    qint64 last = 0;
    Query q = store.query(
        QStringLiteral("SELECT c.ROWID, t.rowid IS NULL OR t.BlobID IS NOT "
                       "(SELECT min(b.rowid) FROM BLOBS b WHERE b.ClipID = c.ROWID) "
                       "FROM CLIPDATA c LEFT JOIN CLIPTEXT t ON t.rowid = c.ROWID "
                       "WHERE c.ROWID > ? ORDER BY c.ROWID LIMIT ?"),
        {afterId, limit});
    while (q.next()) {
        last = q.int64(0);
        if (q.int64(1) != 0)
            out.append(last);
    }
    if (lastChecked)
        *lastChecked = last;
    return out;
}

void rebuildSearchText(ClipStore& store, const QList<qint64>& clipIds)
{
    ClipStore::Transaction tx(store);
    for (qint64 id : clipIds) {
        Query q = store.query(
            QStringLiteral("SELECT c.Type, b.rowid, b.ITEM FROM CLIPDATA c LEFT JOIN BLOBS b ON b.ClipID = c.ROWID "
                           "WHERE c.ROWID = ? ORDER BY b.rowid LIMIT 1"),
            {id});
        if (!q.next())
            continue;
        const QString type = q.text(0);
        const qint64 blobId = q.isNull(1) ? 0 : q.int64(1);
        const QString folded = isPicture(clipTypeFromName(type)) ? QString() : searchTextOf(type, q.blob(2));
        q.finish();
        store.exec(QStringLiteral("DELETE FROM CLIPTEXT WHERE rowid = ?"), {id});
        store.exec(QStringLiteral("INSERT INTO CLIPTEXT (rowid, Body, BlobID) VALUES (?, ?, ?)"),
                   {id, folded, blobId == 0 ? QVariant() : QVariant(blobId)});
    }
    tx.commit();
}

void removeOrphanSearchText(ClipStore& store)
{
    guarded(store, [&] {
        store.exec(QStringLiteral("DELETE FROM CLIPTEXT WHERE rowid NOT IN (SELECT ROWID FROM CLIPDATA)"));
    });
}

TextMatch textMatch(const QString& needle)
{
    TextMatch m;
    const QString folded = searchFold(needle);
    // A NUL never survives into the derived text; an empty needle finds
    // nothing, as a search for nothing should.
    if (folded.isEmpty() || folded.size() != needle.toUpper().size())
        return m;
    m.possible = true;
    m.join = QStringLiteral(" JOIN CLIPTEXT t ON t.rowid = c.ROWID");
    if (codePoints(folded) >= kIndexedLength) {
        // One phrase of the query language: quotes doubled, nothing else is
        // special inside it. The instr() keeps the result exact whatever the
        // tokenizer makes of unusual characters.
        QString phrase = folded;
        phrase.replace(QLatin1Char('"'), QLatin1String("\"\""));
        m.condition = QStringLiteral("t.Body MATCH ? AND instr(t.Body, ?) > 0");
        m.params = {QLatin1Char('"') + phrase + QLatin1Char('"'), folded};
    } else {
        m.condition = QStringLiteral("instr(t.Body, ?) > 0");
        m.params = {folded};
    }
    return m;
}

QList<qint64> findClipsByText(const ClipStore& store, const QString& needle, std::optional<qint64> categoryId)
{
    QList<qint64> out;
    TextMatch m = textMatch(needle);
    if (!m.possible)
        return out;
    QString sql = QStringLiteral("SELECT c.ROWID FROM CLIPDATA c") + m.join + QStringLiteral(" WHERE ") + m.condition;
    if (categoryId) {
        sql += QStringLiteral(" AND c.CatID = ?");
        m.params.append(*categoryId);
    }
    sql += QStringLiteral(" ORDER BY c.ROWID");
    Query q = store.query(sql, m.params);
    while (q.next())
        out.append(q.int64(0));
    return out;
}

} // namespace cb
