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

const QString kCreateState = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS SEARCHSTATE (ID INTEGER PRIMARY KEY, Rows INTEGER, LastClip INTEGER, "
    "LastBlob INTEGER, LastMark TEXT)");

// The newest content row's length and first bytes: content rewritten in place
// of the newest row takes its ROWID again, so the id alone would not show it.
const QString kLastMark = QStringLiteral(
    "(SELECT length(ITEM) || ':' || hex(substr(ITEM, 1, 32)) FROM BLOBS ORDER BY ROWID DESC LIMIT 1)");

// Keeps the marker's counts with a change to the table (a no-op while there
// is no marker row, during a rebuild).
void updateMarker(ClipStore& store, qint64 rowsDelta)
{
    store.exec(QStringLiteral("UPDATE SEARCHSTATE SET Rows = Rows + ?, "
                              "LastClip = coalesce((SELECT max(ROWID) FROM CLIPDATA), 0), "
                              "LastBlob = coalesce((SELECT max(ROWID) FROM BLOBS), 0), LastMark = ") +
                   kLastMark + QStringLiteral(" WHERE ID = 1"),
               {rowsDelta});
}

// The index's own count of its rows: the first varint of its averages
// record (id 1 of the %_data table); 0 for a table never written.
qint64 indexedRows(const ClipStore& store)
{
    const QByteArray block =
        store.scalar(QStringLiteral("SELECT block FROM CLIPTEXT_data WHERE id = 1")).toByteArray();
    if (block.isEmpty())
        return 0;
    quint64 v = 0;
    for (int i = 0; i < block.size() && i < 9; ++i) {
        const auto b = quint8(block.at(i));
        if (i == 8)
            return qint64((v << 8) | b);
        v = (v << 7) | (b & 0x7f);
        if (!(b & 0x80))
            return qint64(v);
    }
    return -1; // cut short: damaged
}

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
        store.exec(kCreateState);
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
        // Dropping needs the table's module to open it, which a wrecked index
        // refuses: take its entry out of the schema by hand, then its storage
        // tables, which are plain tables.
        try {
            store.exec(QStringLiteral("PRAGMA writable_schema = ON"));
            store.exec(QStringLiteral("DELETE FROM sqlite_schema WHERE type = 'table' AND name = 'CLIPTEXT'"));
            store.exec(QStringLiteral("PRAGMA writable_schema = RESET"));
            for (const char* part : {"data", "idx", "content", "docsize", "config"})
                store.exec(QStringLiteral("DROP TABLE IF EXISTS CLIPTEXT_") + QLatin1String(part));
        } catch (const SqlError&) {
            // Left for the next start.
        }
    }
    forgetSearchTableInStep(store);
}

SearchTableState checkSearchTable(ClipStore& store)
{
    try {
        // Reads that fail on missing or broken parts of the table; each
        // touches a few pages whatever the history's size. The index's
        // structure record is read by any phrase query.
        store.exec(QStringLiteral("SELECT block FROM CLIPTEXT_data WHERE id = 1"));
        store.exec(QStringLiteral("SELECT max(id) FROM CLIPTEXT_content"));
        store.exec(QStringLiteral("SELECT max(id) FROM CLIPTEXT_docsize"));

        Query q = store.query(
            QStringLiteral("SELECT Rows, LastClip, LastBlob, LastMark FROM SEARCHSTATE WHERE ID = 1"));
        if (!q.next())
            return SearchTableState::OutOfStep;
        const qint64 rows = q.int64(0);
        const qint64 lastClip = q.int64(1);
        const qint64 lastBlob = q.int64(2);
        const QString lastMark = q.text(3);
        q.finish();
        if (indexedRows(store) != rows)
            return SearchTableState::Damaged;
        const QVariant lastContent = store.scalar(QStringLiteral("SELECT max(id) FROM CLIPTEXT_content"));
        if (lastContent != store.scalar(QStringLiteral("SELECT max(id) FROM CLIPTEXT_docsize")))
            return SearchTableState::Damaged;
        if (rows > 0 && lastContent.isNull())
            return SearchTableState::Damaged;
        // A broken index reads as empty rather than failing: the newest
        // stored text must be found through it.
        Query probe = store.query(QStringLiteral(
            "SELECT id, substr(c0, 1, 3) FROM CLIPTEXT_content WHERE length(c0) >= 3 ORDER BY id DESC LIMIT 1"));
        if (probe.next()) {
            const qint64 id = probe.int64(0);
            QString phrase = probe.text(1);
            probe.finish();
            phrase.replace(QLatin1Char('"'), QLatin1String("\"\""));
            if (!store.scalar(QStringLiteral("SELECT 1 FROM CLIPTEXT WHERE CLIPTEXT MATCH ? AND rowid = ?"),
                              {QLatin1Char('"') + phrase + QLatin1Char('"'), id})
                     .isValid())
                return SearchTableState::Damaged;
        }
        if (store.scalar(QStringLiteral("SELECT coalesce(max(ROWID), 0) FROM CLIPDATA")).toLongLong() != lastClip ||
            store.scalar(QStringLiteral("SELECT coalesce(max(ROWID), 0) FROM BLOBS")).toLongLong() != lastBlob ||
            store.scalar(QStringLiteral("SELECT ") + kLastMark).toString() != lastMark)
            return SearchTableState::OutOfStep;
        return SearchTableState::InStep;
    } catch (const SqlError&) {
        return SearchTableState::Damaged;
    }
}

void markSearchTableInStep(ClipStore& store)
{
    const qint64 rows = indexedRows(store);
    store.exec(QStringLiteral("INSERT OR REPLACE INTO SEARCHSTATE (ID, Rows, LastClip, LastBlob, LastMark) "
                              "VALUES (1, ?, coalesce((SELECT max(ROWID) FROM CLIPDATA), 0), "
                              "coalesce((SELECT max(ROWID) FROM BLOBS), 0), ") +
                   kLastMark + QLatin1Char(')'),
               {rows});
}

void forgetSearchTableInStep(ClipStore& store)
{
    try {
        store.exec(QStringLiteral("DELETE FROM SEARCHSTATE"));
    } catch (const SqlError&) {
        // No marker table: nothing to forget.
    }
}

void noteClipsRemoved(ClipStore& store)
{
    guarded(store, [&] { updateMarker(store, 0); });
}

void writeSearchText(ClipStore& store, qint64 clipId, qint64 blobId, const QString& folded)
{
    guarded(store, [&] {
        store.exec(QStringLiteral("DELETE FROM CLIPTEXT WHERE rowid = ?"), {clipId});
        const int removed = store.changes();
        store.exec(QStringLiteral("INSERT INTO CLIPTEXT (rowid, Body, BlobID) VALUES (?, ?, ?)"),
                   {clipId, folded, blobId});
        updateMarker(store, 1 - removed);
    });
}

void deleteSearchText(ClipStore& store, qint64 clipId)
{
    guarded(store, [&] {
        store.exec(QStringLiteral("DELETE FROM CLIPTEXT WHERE rowid = ?"), {clipId});
        updateMarker(store, -store.changes());
    });
}

void deleteSearchTextOfCategory(ClipStore& store, qint64 categoryId)
{
    guarded(store, [&] {
        store.exec(QStringLiteral("DELETE FROM CLIPTEXT WHERE rowid IN (SELECT ROWID FROM CLIPDATA WHERE CatID = ?)"),
                   {categoryId});
        // The clips themselves go after this; the caller notes their removal.
        updateMarker(store, -store.changes());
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
