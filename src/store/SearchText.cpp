#include "store/SearchText.h"

#include "store/ClipRecord.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"

#include <sqlite3.h>

#include <QSet>
#include <QStringList>

namespace cb {

namespace {

// The trigram tokenizer indexes runs of three characters; shorter needles
// cannot use the index.
constexpr int kIndexedLength = 3;
// Runs of a long needle looked up in the index: enough to make candidates
// rare, few enough that the lookup stays short. Every candidate is then
// confirmed against its text, so fewer only costs time, never results.
constexpr int kMaxLookedUpRuns = 12;
// Newest rows looked at by the start-up probe of the index.
constexpr int kProbeRows = 50;

const QString kCreateText = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS SEARCHTEXT (ClipID INTEGER PRIMARY KEY, BlobID INTEGER, Body BLOB)");
// Contentless, and only which rows hold a run (no positions, no lengths):
// the text is kept once, in SEARCHTEXT, and positions are not needed when
// each candidate is confirmed there.
const QString kCreateGrams = QStringLiteral(
    "CREATE VIRTUAL TABLE IF NOT EXISTS SEARCHGRAMS USING fts5(Body, content='', detail=none, columnsize=0, "
    "tokenize='trigram case_sensitive 1')");
const QString kCreateMark =
    QStringLiteral("CREATE TABLE IF NOT EXISTS SEARCHMARK (ID INTEGER PRIMARY KEY, Rows INTEGER)");
const QString kCreatePending = QStringLiteral("CREATE TABLE IF NOT EXISTS SEARCHPENDING (ClipID INTEGER PRIMARY KEY)");

// Every change that can put a clip's derived row out of step, by whichever
// program makes it, notes the clip; our own writes take their clip's note
// off in the same transaction, so what is left at start is exactly what
// other programs changed.
const QList<QPair<QString, QString>>& markTriggers()
{
    static const QString note = QStringLiteral(" BEGIN INSERT OR IGNORE INTO SEARCHPENDING (ClipID) VALUES (");
    static const QList<QPair<QString, QString>> list{
        {QStringLiteral("SEARCHPENDING_CONTENT_NEW"),
         QStringLiteral("AFTER INSERT ON BLOBS WHEN NEW.ClipID IS NOT NULL") + note + QStringLiteral("NEW.ClipID); END")},
        {QStringLiteral("SEARCHPENDING_CONTENT_GONE"),
         QStringLiteral("AFTER DELETE ON BLOBS WHEN OLD.ClipID IS NOT NULL") + note + QStringLiteral("OLD.ClipID); END")},
        {QStringLiteral("SEARCHPENDING_CONTENT_SET"),
         QStringLiteral("AFTER UPDATE ON BLOBS") + note +
             QStringLiteral("NEW.ClipID); INSERT OR IGNORE INTO SEARCHPENDING (ClipID) VALUES (OLD.ClipID); END")},
        {QStringLiteral("SEARCHPENDING_CLIP_NEW"), QStringLiteral("AFTER INSERT ON CLIPDATA") + note + QStringLiteral("NEW.ROWID); END")},
        {QStringLiteral("SEARCHPENDING_CLIP_GONE"), QStringLiteral("AFTER DELETE ON CLIPDATA") + note + QStringLiteral("OLD.ROWID); END")},
        {QStringLiteral("SEARCHPENDING_TYPE_SET"),
         QStringLiteral("AFTER UPDATE OF Type ON CLIPDATA") + note + QStringLiteral("NEW.ROWID); END")},
    };
    return list;
}

QString namesJson(const QStringList& names)
{
    return QStringLiteral("[\"") + names.join(QStringLiteral("\",\"")) + QStringLiteral("\"]");
}

qint64 triggersPresent(const ClipStore& store)
{
    QStringList names;
    for (const auto& t : markTriggers())
        names << t.first;
    return store
        .scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name IN "
                               "(SELECT value FROM json_each(?))"),
                {namesJson(names)})
        .toLongLong();
}

const QString kSelectBody = QStringLiteral("SELECT Body FROM SEARCHTEXT WHERE ClipID = ?");
const QString kDeleteText = QStringLiteral("DELETE FROM SEARCHTEXT WHERE ClipID = ?");
const QString kInsertText = QStringLiteral("INSERT INTO SEARCHTEXT (ClipID, BlobID, Body) VALUES (?, ?, ?)");
const QString kInsertGrams = QStringLiteral("INSERT INTO SEARCHGRAMS (rowid, Body) VALUES (?, ?)");
// A contentless table forgets a row only when told its text again.
const QString kDeleteGrams =
    QStringLiteral("INSERT INTO SEARCHGRAMS (SEARCHGRAMS, rowid, Body) VALUES ('delete', ?, ?)");

// The index gets exactly the bytes kept in SEARCHTEXT, as UTF-8 text, so that
// forgetting a row later tokenizes the same text it was made from.
void bindUtf8(sqlite3_stmt* stmt, int index, const QByteArray& utf8)
{
    const int rc = sqlite3_bind_text(stmt, index, utf8.isEmpty() ? "" : utf8.constData(), int(utf8.size()),
                                     SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        throwSqlError(sqlite3_db_handle(stmt), rc);
}

void forgetGrams(ClipStore& store, qint64 clipId, const QByteArray& body)
{
    CachedStatement del(store, kDeleteGrams);
    sqlite3_bind_int64(del.get(), 1, clipId);
    bindUtf8(del.get(), 2, body);
    del.run();
}

// Removes the clip's derived row from both tables; 1 when it had one.
int removeRow(ClipStore& store, qint64 clipId)
{
    QByteArray body;
    {
        CachedStatement sel(store, kSelectBody);
        sqlite3_bind_int64(sel.get(), 1, clipId);
        if (!sel.next())
            return 0;
        const void* p = sqlite3_column_blob(sel.get(), 0);
        body = QByteArray(static_cast<const char*>(p), p ? sqlite3_column_bytes(sel.get(), 0) : 0);
    }
    forgetGrams(store, clipId, body);
    CachedStatement del(store, kDeleteText);
    sqlite3_bind_int64(del.get(), 1, clipId);
    del.run();
    return 1;
}

void insertRow(ClipStore& store, qint64 clipId, qint64 blobId, const QByteArray& utf8)
{
    {
        CachedStatement ins(store, kInsertText);
        sqlite3_bind_int64(ins.get(), 1, clipId);
        if (blobId > 0)
            sqlite3_bind_int64(ins.get(), 2, blobId);
        sqlite3_bind_blob(ins.get(), 3, utf8.isEmpty() ? "" : utf8.constData(), int(utf8.size()), SQLITE_STATIC);
        ins.run();
    }
    CachedStatement grams(store, kInsertGrams);
    sqlite3_bind_int64(grams.get(), 1, clipId);
    bindUtf8(grams.get(), 2, utf8);
    grams.run();
}

// Keeps the marker's row count with a change to the index (a no-op while
// there is no marker row, during a rebuild).
void updateMarker(ClipStore& store, qint64 rowsDelta)
{
    if (rowsDelta != 0)
        store.exec(QStringLiteral("UPDATE SEARCHMARK SET Rows = Rows + ? WHERE ID = 1"), {rowsDelta});
}

// The clip's derived row was just made from its current content (or removed
// with it): its note, if any, is done.
void clearPending(ClipStore& store, qint64 clipId)
{
    store.exec(QStringLiteral("DELETE FROM SEARCHPENDING WHERE ClipID = ?"), {clipId});
}

// The index's own count of its rows: the first varint of its averages
// record (id 1 of the %_data table); 0 for a table never written.
qint64 indexedRows(const ClipStore& store)
{
    const QByteArray block =
        store.scalar(QStringLiteral("SELECT block FROM SEARCHGRAMS_data WHERE id = 1")).toByteArray();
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

// The text's characters (a surrogate pair is one).
QStringList codePoints(const QString& s)
{
    QStringList out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const qsizetype n = (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? 2 : 1;
        out.append(s.mid(i, n));
        i += n - 1;
    }
    return out;
}

// One phrase of the query language: quotes doubled, nothing else is special
// inside it.
QString phrase(QString text)
{
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The index query for a needle of three or more characters: its distinct
// runs of three (spread over the needle when there are many), all required.
QString runsQuery(const QStringList& chars)
{
    QStringList runs;
    QSet<QString> seen;
    for (qsizetype i = 0; i + kIndexedLength <= chars.size(); ++i) {
        const QString run = chars.mid(i, kIndexedLength).join(QString());
        if (!seen.contains(run)) {
            seen.insert(run);
            runs.append(run);
        }
    }
    QStringList picked;
    if (runs.size() <= kMaxLookedUpRuns) {
        picked = runs;
    } else {
        for (int k = 0; k < kMaxLookedUpRuns; ++k)
            picked.append(runs.at(qsizetype(double(k) * double(runs.size() - 1) / (kMaxLookedUpRuns - 1) + 0.5)));
    }
    QStringList phrases;
    for (const QString& run : picked)
        phrases.append(phrase(run));
    return phrases.join(QStringLiteral(" AND "));
}

// Runs one change to the derived tables in a savepoint of its own, so that a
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
        // Tables that cannot take the row are out of step from here on: drop
        // them, so that they are built again rather than trusted.
        dropSearchTable(store);
    }
}

// Drops a full-text table, also one whose index is wrecked: dropping needs
// the table's module to open it, which a wrecked index refuses, so its entry
// goes from the schema by hand, then its storage tables, which are plain.
void dropFullTextTable(ClipStore& store, const QString& name)
{
    try {
        store.exec(QStringLiteral("DROP TABLE IF EXISTS ") + name);
    } catch (const SqlError&) {
        try {
            store.exec(QStringLiteral("PRAGMA writable_schema = ON"));
            store.exec(QStringLiteral("DELETE FROM sqlite_schema WHERE type = 'table' AND name = ?"), {name});
            store.exec(QStringLiteral("PRAGMA writable_schema = RESET"));
            for (const char* part : {"data", "idx", "content", "docsize", "config"})
                store.exec(QStringLiteral("DROP TABLE IF EXISTS ") + name + QLatin1Char('_') + QLatin1String(part));
        } catch (const SqlError&) {
            // Left for the next start.
        }
    }
}

// Files written before the derived text had tables of its own kept it in one
// full-text table with its own marker; both go, and the new tables are
// filled from the content.
void dropOlderLayout(ClipStore& store)
{
    if (store.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name IN ('CLIPTEXT', 'SEARCHSTATE')"))
            .isNull())
        return;
    dropFullTextTable(store, QStringLiteral("CLIPTEXT"));
    try {
        store.exec(QStringLiteral("DROP TABLE IF EXISTS SEARCHSTATE"));
    } catch (const SqlError&) {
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
        dropOlderLayout(store);
        // The marker and its triggers first: they need nothing of FTS5, and
        // the triggers must never meet a missing marker table.
        {
            ClipStore::Transaction tx(store);
            store.exec(kCreateMark);
            store.exec(kCreatePending);
            if (triggersPresent(store) != markTriggers().size()) {
                // Changes made while any was missing went unnoted.
                store.exec(QStringLiteral("DELETE FROM SEARCHMARK"));
                for (const auto& t : markTriggers())
                    store.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS ") + t.first + QLatin1Char(' ') +
                               t.second);
            }
            tx.commit();
        }
        if (searchTableExists(store))
            return true;
        // Either table alone is of no use.
        dropSearchTable(store);
        ClipStore::Transaction tx(store);
        store.exec(kCreateText);
        store.exec(kCreateGrams);
        tx.commit();
        return true;
    } catch (const SqlError&) {
        return false;
    }
}

bool searchTableExists(const ClipStore& store)
{
    return store
               .scalar(QStringLiteral(
                   "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('SEARCHTEXT', 'SEARCHGRAMS')"))
               .toLongLong() == 2;
}

void dropSearchTable(ClipStore& store)
{
    dropFullTextTable(store, QStringLiteral("SEARCHGRAMS"));
    try {
        store.exec(QStringLiteral("DROP TABLE IF EXISTS SEARCHTEXT"));
    } catch (const SqlError&) {
        // Left for the next start.
    }
    forgetSearchTableInStep(store);
}

SearchTableState checkSearchTable(ClipStore& store)
{
    try {
        // Reads that fail on missing or broken parts of the tables; each
        // touches a few pages whatever the history's size.
        store.exec(QStringLiteral("SELECT block FROM SEARCHGRAMS_data WHERE id = 1"));
        store.exec(QStringLiteral("SELECT 1 FROM SEARCHGRAMS_idx LIMIT 1"));
        store.exec(QStringLiteral("SELECT max(ClipID) FROM SEARCHTEXT"));

        const QVariant rows = store.scalar(QStringLiteral("SELECT Rows FROM SEARCHMARK WHERE ID = 1"));
        if (!rows.isValid())
            return SearchTableState::OutOfStep;
        if (indexedRows(store) != rows.toLongLong())
            return SearchTableState::Damaged;
        // Triggers dropped (another program rebuilt a table) noted nothing.
        if (triggersPresent(store) != markTriggers().size())
            return SearchTableState::OutOfStep;

        // The newest clip has its row, made from its content, unless it is
        // noted.
        const QVariant newest = store.scalar(QStringLiteral("SELECT max(ROWID) FROM CLIPDATA"));
        if (!newest.isNull() &&
            store.scalar(QStringLiteral("SELECT 1 FROM SEARCHPENDING WHERE ClipID = ?"), {newest}).isNull()) {
            Query row = store.query(
                QStringLiteral("SELECT t.BlobID IS (SELECT min(b.ROWID) FROM BLOBS b WHERE b.ClipID = t.ClipID) "
                               "FROM SEARCHTEXT t WHERE t.ClipID = ?"),
                {newest});
            if (!row.next() || row.int64(0) == 0)
                return SearchTableState::Damaged;
        }

        // A broken index reads as empty rather than failing: a recent text
        // must be found through it.
        Query probe = store.query(
            QStringLiteral("SELECT ClipID, substr(Body, 1, 12) FROM (SELECT ClipID, Body FROM SEARCHTEXT "
                           "ORDER BY ClipID DESC LIMIT ?) WHERE length(Body) >= 3"),
            {kProbeRows});
        while (probe.next()) {
            const QStringList chars = codePoints(QString::fromUtf8(probe.blob(1)));
            if (chars.size() < kIndexedLength)
                continue;
            const qint64 id = probe.int64(0);
            const QString run = chars.mid(0, kIndexedLength).join(QString());
            probe.finish();
            if (!store.scalar(QStringLiteral("SELECT 1 FROM SEARCHGRAMS WHERE SEARCHGRAMS MATCH ? AND rowid = ?"),
                              {phrase(run), id})
                     .isValid())
                return SearchTableState::Damaged;
            break;
        }
        if (!store.scalar(QStringLiteral("SELECT 1 FROM SEARCHPENDING LIMIT 1")).isNull())
            return SearchTableState::Pending;
        return SearchTableState::InStep;
    } catch (const SqlError&) {
        return SearchTableState::Damaged;
    }
}

SearchTableState checkSearchTableAtOpen(ClipStore& store)
{
    const SearchTableState state = checkSearchTable(store);
    if (state == SearchTableState::OutOfStep || state == SearchTableState::Damaged)
        forgetSearchTableInStep(store);
    return state;
}

void markSearchTableInStep(ClipStore& store)
{
    const qint64 rows = indexedRows(store);
    store.exec(QStringLiteral("INSERT OR REPLACE INTO SEARCHMARK (ID, Rows) VALUES (1, ?)"), {rows});
}

void forgetSearchTableInStep(ClipStore& store)
{
    try {
        store.exec(QStringLiteral("DELETE FROM SEARCHMARK"));
    } catch (const SqlError&) {
        // No marker table: nothing to forget.
    }
}

void noteClipsRemoved(ClipStore& store)
{
    // Notes of clips that are gone with their derived rows need nothing more.
    guarded(store, [&] {
        store.exec(QStringLiteral(
            "DELETE FROM SEARCHPENDING WHERE NOT EXISTS (SELECT 1 FROM CLIPDATA c WHERE c.ROWID = "
            "SEARCHPENDING.ClipID) AND NOT EXISTS (SELECT 1 FROM SEARCHTEXT t WHERE t.ClipID = SEARCHPENDING.ClipID)"));
    });
}

void writeSearchText(ClipStore& store, qint64 clipId, qint64 blobId, const QString& folded)
{
    guarded(store, [&] {
        const int removed = removeRow(store, clipId);
        insertRow(store, clipId, blobId, folded.toUtf8());
        updateMarker(store, 1 - removed);
        clearPending(store, clipId);
    });
}

void deleteSearchText(ClipStore& store, qint64 clipId)
{
    guarded(store, [&] {
        updateMarker(store, -removeRow(store, clipId));
        clearPending(store, clipId);
    });
}

void deleteSearchTextOfCategory(ClipStore& store, qint64 categoryId)
{
    // The clips themselves go after this; the caller notes their removal.
    deleteSearchTextWhere(store, QStringLiteral("ClipID IN (SELECT ROWID FROM CLIPDATA WHERE CatID = ?)"),
                          {categoryId});
}

void deleteSearchTextWhere(ClipStore& store, const QString& condition, const QVariantList& params)
{
    guarded(store, [&] {
        qint64 removed = 0;
        {
            CachedStatement sel(store, QStringLiteral("SELECT ClipID, Body FROM SEARCHTEXT WHERE ") + condition);
            sel.bind(params);
            CachedStatement del(store, kDeleteGrams);
            while (sel.next()) {
                const void* p = sqlite3_column_blob(sel.get(), 1);
                const int n = p ? sqlite3_column_bytes(sel.get(), 1) : 0;
                del.reset();
                sqlite3_bind_int64(del.get(), 1, sqlite3_column_int64(sel.get(), 0));
                const int rc = sqlite3_bind_text(del.get(), 2, n ? static_cast<const char*>(p) : "", n, SQLITE_STATIC);
                if (rc != SQLITE_OK)
                    throwSqlError(store.handle(), rc);
                del.run();
                ++removed;
            }
        }
        if (removed == 0)
            return;
        store.exec(QStringLiteral("DELETE FROM SEARCHTEXT WHERE ") + condition, params);
        updateMarker(store, -removed);
    });
}

QList<qint64> pendingSearchText(const ClipStore& store, int limit)
{
    QList<qint64> out;
    Query q = store.query(QStringLiteral("SELECT ClipID FROM SEARCHPENDING ORDER BY ClipID LIMIT ?"), {limit});
    while (q.next())
        out.append(q.int64(0));
    return out;
}

std::optional<QString> derivedSearchText(const ClipStore& store, qint64 clipId)
{
    Query q = store.query(kSelectBody, {clipId});
    if (!q.next())
        return std::nullopt;
    return QString::fromUtf8(q.blob(0));
}

QList<qint64> clipsNeedingSearchText(const ClipStore& store, qint64 afterId, int limit, qint64* lastChecked)
{
    QList<qint64> out;
    qint64 last = 0;
    Query q = store.query(
        QStringLiteral("SELECT c.ROWID, t.ClipID IS NULL OR t.BlobID IS NOT "
                       "(SELECT min(b.rowid) FROM BLOBS b WHERE b.ClipID = c.ROWID) "
                       "FROM CLIPDATA c LEFT JOIN SEARCHTEXT t ON t.ClipID = c.ROWID "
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
        QString type;
        qint64 blobId = 0;
        QByteArray content;
        {
            CachedStatement q(store, QStringLiteral(
                                         "SELECT c.Type, b.rowid, b.ITEM FROM CLIPDATA c LEFT JOIN BLOBS b ON "
                                         "b.ClipID = c.ROWID WHERE c.ROWID = ? ORDER BY b.rowid LIMIT 1"));
            sqlite3_bind_int64(q.get(), 1, id);
            if (!q.next())
                continue;
            const void* t = sqlite3_column_text16(q.get(), 0);
            type = t ? QString(static_cast<const QChar*>(t), sqlite3_column_bytes16(q.get(), 0) / 2) : QString();
            blobId = sqlite3_column_int64(q.get(), 1);
            if (!isPicture(clipTypeFromName(type))) {
                const void* p = sqlite3_column_blob(q.get(), 2);
                content = QByteArray(static_cast<const char*>(p), p ? sqlite3_column_bytes(q.get(), 2) : 0);
            }
        }
        const QString folded = isPicture(clipTypeFromName(type)) ? QString() : searchTextOf(type, content);
        removeRow(store, id);
        insertRow(store, id, blobId, folded.toUtf8());
    }
    tx.commit();
}

void mendSearchText(ClipStore& store, const QList<qint64>& clipIds)
{
    ClipStore::Transaction tx(store);
    qint64 delta = 0;
    for (qint64 id : clipIds) {
        delta -= removeRow(store, id);
        if (!store.scalar(QStringLiteral("SELECT 1 FROM CLIPDATA WHERE ROWID = ?"), {id}).isNull()) {
            rebuildSearchText(store, {id});
            ++delta;
        }
        clearPending(store, id);
    }
    updateMarker(store, delta);
    tx.commit();
}

void forgetPendingSearchText(ClipStore& store)
{
    store.exec(QStringLiteral("DELETE FROM SEARCHPENDING"));
}

void removeOrphanSearchText(ClipStore& store)
{
    deleteSearchTextWhere(store, QStringLiteral("ClipID NOT IN (SELECT ROWID FROM CLIPDATA)"));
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
    m.join = QStringLiteral(" JOIN SEARCHTEXT t ON t.ClipID = c.ROWID");
    // Both sides as UTF-8 bytes: a byte substring of UTF-8 is a character
    // substring, and instr() on two blobs compares bytes without converting
    // the text of every row.
    const QByteArray bytes = folded.toUtf8();
    const QStringList chars = codePoints(folded);
    if (chars.size() >= kIndexedLength) {
        m.condition = QStringLiteral(
            "t.ClipID IN (SELECT rowid FROM SEARCHGRAMS WHERE SEARCHGRAMS MATCH ?) AND instr(t.Body, ?) > 0");
        m.params = {runsQuery(chars), bytes};
    } else {
        m.condition = QStringLiteral("instr(t.Body, ?) > 0");
        m.params = {bytes};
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
