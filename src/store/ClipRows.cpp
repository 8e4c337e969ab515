#include "store/ClipRows.h"

#include "store/ClipStore.h"
#include "store/SearchText.h"

#include <sqlite3.h>

namespace cb {

namespace {

// Content goes to the engine in slices so that no second full copy of a large
// picture is made on its way into the file.
constexpr qsizetype kBlobChunk = 1 << 20;

const QString kClipColumns = QStringLiteral(
    "SELECT ROWID, CatID, Name, Size, Date, Window, Type, URL, Notes, HotkeyChars, HotkeyAction FROM CLIPDATA ");

// A text column that repeats from row to row shares one string.
QString sharedText(const Query& q, int column, QString& last)
{
    if (!q.textEquals(column, last))
        last = q.text(column);
    return last;
}

ClipRecord recordFrom(const Query& q, QString* lastWindow = nullptr, QString* lastType = nullptr)
{
    ClipRecord r;
    r.rowId = q.int64(0);
    r.catId = q.int64(1);
    r.name = q.text(2);
    r.size = q.int64(3);
    r.date = q.text(4);
    r.window = lastWindow ? sharedText(q, 5, *lastWindow) : q.text(5);
    r.type = lastType ? sharedText(q, 6, *lastType) : q.text(6);
    r.url = q.text(7);
    r.notes = q.text(8);
    r.hotkeyChars = q.text(9);
    r.hotkeyActionSet = !q.isNull(10);
    r.hotkeyAction = int(q.int64(10));
    return r;
}

// Empty text is stored as NULL where the row has "not set" columns.
QVariant textOrNull(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

} // namespace

qint64 writeClipBlob(ClipStore& store, const QByteArray& content, qint64 clipId)
{
    sqlite3* db = store.handle();
    if (!db)
        throw SqlError(SQLITE_MISUSE, QStringLiteral("database is not open"));

    // A zero-filled row is never left behind when the copy fails.
    ClipStore::Transaction tx(store);

    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "INSERT INTO Blobs (ITEM, CLIPID) VALUES (?,?)", -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        throwSqlError(db, rc);
    rc = sqlite3_bind_zeroblob64(stmt, 1, sqlite3_uint64(content.size()));
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_int64(stmt, 2, clipId);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
        const SqlError err(rc, QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_finalize(stmt);
        throw err;
    }
    sqlite3_finalize(stmt);
    const qint64 rowId = sqlite3_last_insert_rowid(db);

    if (!content.isEmpty()) {
        sqlite3_blob* blob = nullptr;
        rc = sqlite3_blob_open(db, "main", "Blobs", "ITEM", rowId, 1, &blob);
        if (rc != SQLITE_OK) {
            const SqlError err(rc, QString::fromUtf8(sqlite3_errmsg(db)));
            sqlite3_blob_close(blob);
            throw err;
        }
        for (qsizetype offset = 0; offset < content.size(); offset += kBlobChunk) {
            const qsizetype n = qMin(kBlobChunk, content.size() - offset);
            rc = sqlite3_blob_write(blob, content.constData() + offset, int(n), int(offset));
            if (rc != SQLITE_OK) {
                const SqlError err(rc, QString::fromUtf8(sqlite3_errmsg(db)));
                sqlite3_blob_close(blob);
                throw err;
            }
        }
        rc = sqlite3_blob_close(blob);
        if (rc != SQLITE_OK)
            throwSqlError(db, rc);
    }
    tx.commit();
    return rowId;
}

QByteArray readClipBlob(const ClipStore& store, qint64 clipId)
{
    Query q = store.query(QStringLiteral("SELECT ITEM FROM Blobs WHERE ClipID = ?"), {clipId});
    if (!q.next())
        return {};
    return q.blob(0);
}

namespace {

QString derivedText(const QString& type, const QByteArray& content, const QString* plainText)
{
    if (isPicture(clipTypeFromName(type)))
        return {};
    return plainText ? searchFold(*plainText) : searchTextOf(type, content);
}

} // namespace

qint64 insertClip(ClipStore& store, const ClipRecord& record, const QByteArray& content,
                  const QString* plainText)
{
    ClipStore::Transaction tx(store);
    store.exec(QStringLiteral("INSERT INTO CLIPDATA (CatID, Name, Size, Date, Window, Type, URL, Notes, HotkeyChars, "
                              "HotkeyAction) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {record.catId, record.name, record.size, record.date, record.window, record.type, record.url,
                textOrNull(record.notes), textOrNull(record.hotkeyChars),
                record.hotkeyActionSet ? QVariant(record.hotkeyAction) : QVariant()});
    const qint64 id = store.lastInsertRowId();
    const qint64 blobId = writeClipBlob(store, content, id);
    writeSearchText(store, id, blobId, derivedText(record.type, content, plainText));
    tx.commit();
    return id;
}

void replaceClipContent(ClipStore& store, qint64 clipId, const QByteArray& content, qint64 size, const QString& type,
                        const QString* plainText)
{
    ClipStore::Transaction tx(store);
    store.exec(QStringLiteral("DELETE FROM BLOBS WHERE ClipID = ?"), {clipId});
    const qint64 blobId = writeClipBlob(store, content, clipId);
    QString typeName = type;
    if (typeName.isEmpty())
        typeName = store.scalar(QStringLiteral("SELECT Type FROM CLIPDATA WHERE ROWID = ?"), {clipId}).toString();
    if (type.isEmpty())
        store.exec(QStringLiteral("UPDATE CLIPDATA SET Size = ? WHERE ROWID = ?"), {size, clipId});
    else
        store.exec(QStringLiteral("UPDATE CLIPDATA SET Size = ?, Type = ? WHERE ROWID = ?"), {size, type, clipId});
    // Last: it accounts for every change above in the search marker.
    writeSearchText(store, clipId, blobId, derivedText(typeName, content, plainText));
    tx.commit();
}

void deleteClip(ClipStore& store, qint64 clipId)
{
    ClipStore::Transaction tx(store);
    store.exec(QStringLiteral("DELETE FROM BLOBS WHERE CLIPID = ?"), {clipId});
    store.exec(QStringLiteral("DELETE FROM CLIPDATA WHERE ROWID = ?"), {clipId});
    deleteSearchText(store, clipId);
    tx.commit();
}

void deleteClipsInCategory(ClipStore& store, qint64 categoryId)
{
    ClipStore::Transaction tx(store);
    deleteSearchTextOfCategory(store, categoryId);
    store.exec(QStringLiteral("DELETE FROM BLOBS WHERE ClipID IN (SELECT ROWID FROM CLIPDATA WHERE CatID = ?)"),
               {categoryId});
    store.exec(QStringLiteral("DELETE FROM CLIPDATA WHERE CatID = ?"), {categoryId});
    noteClipsRemoved(store);
    tx.commit();
}

std::optional<ClipRecord> readClip(const ClipStore& store, qint64 clipId)
{
    Query q = store.query(kClipColumns + QStringLiteral("WHERE ROWID = ?"), {clipId});
    if (!q.next())
        return std::nullopt;
    return recordFrom(q);
}

QList<ClipRecord> clipsInCategory(const ClipStore& store, qint64 catId)
{
    QList<ClipRecord> out;
    Query q = store.query(kClipColumns + QStringLiteral("WHERE CatID = ? ORDER BY ROWID DESC"), {catId});
    // Rows of one category repeat their type and often their window.
    QString lastType, lastWindow;
    while (q.next())
        out.append(recordFrom(q, &lastWindow, &lastType));
    return out;
}

} // namespace cb
