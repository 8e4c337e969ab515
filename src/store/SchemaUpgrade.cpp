#include "store/SchemaUpgrade.h"

#include "store/ChangeJournal.h"
#include "store/ClipStore.h"
#include "store/SearchText.h"
#include "store/SortKeys.h"

namespace cb {

namespace {

// The table definitions are kept exactly as the older program wrote them, so
// that files move freely between the two.
const QString kCreateSettings = QStringLiteral("CREATE TABLE IF NOT EXISTS SETTINGS (NAME TEXT,VALUE TEXT);");
const QString kCreateCategories = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS CATEGORIES (ROWID INTEGER PRIMARY KEY,ParentID INT64,CatName TEXT,PurgeOpts TEXT);");
const QString kCreateClipData = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS CLIPDATA (ROWID INTEGER PRIMARY KEY,CatID INT64,Name TEXT,Size INTEGER,Date TEXT,"
    "Window TEXT,Type TEXT,URL TEXT,BlobFile TEXT,Notes TEXT,HotkeyChars TEXT,HotkeyAction INTEGER);");
const QString kCreateBlobs = QStringLiteral("CREATE TABLE IF NOT EXISTS BLOBS (ClipID INT64,ITEM BLOB);");
const QString kCreateRules = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS RULES (Name TEXT,Field1 TEXT,Op1 TEXT,Val1 TEXT,Field2 TEXT,Op2 TEXT,Val2 TEXT,"
    "Logic TEXT,FolderName TEXT,Prompt TEXT,PasteWin TEXT,RepSrc TEXT,RepNew TEXT,PRIMARY KEY (NAME));");
const QString kCreateCats = QStringLiteral("CREATE TABLE IF NOT EXISTS CATS (DATA BLOB);");

// Lookups by clip id and the clip list of one category; an older program
// ignores them, and dropping a table drops its index with it.
const QString kIndexBlobs = QStringLiteral("CREATE INDEX IF NOT EXISTS IDX_BLOBS_CLIPID ON BLOBS(ClipID);");
const QString kIndexClipData =
    QStringLiteral("CREATE INDEX IF NOT EXISTS IDX_CLIPDATA_CATID ON CLIPDATA(CatID, ROWID);");
// The few clips with a hotkey, registered at every start without reading the
// whole history.
const QString kIndexHotkeys = QStringLiteral(
    "CREATE INDEX IF NOT EXISTS IDX_CLIPDATA_HOTKEY ON CLIPDATA(ROWID) WHERE HotkeyChars <> '';");

QString firstCategoryColumn(const ClipStore& store)
{
    Query q = store.query(QStringLiteral("SELECT * FROM CATEGORIES"));
    return q.isValid() ? q.columnName(0) : QString();
}

void migrate(ClipStore& store, const std::function<void(const QString&)>& progress)
{
    if (progress)
        progress(QStringLiteral("Modifying Categories Table"));
    store.exec(QStringLiteral(
        "CREATE TEMPORARY TABLE CATEGORIES_BAK (RowID INT64,ParentID INT64,CatName TEXT,PurgeOpts TEXT);"));
    store.exec(QStringLiteral("INSERT INTO CATEGORIES_BAK SELECT RowID, ParentID, CatName, PurgeOpts FROM CATEGORIES;"));
    store.exec(QStringLiteral("DROP TABLE CATEGORIES;"));
    store.exec(kCreateCategories);
    store.exec(QStringLiteral("INSERT INTO CATEGORIES SELECT RowID, ParentID, CatName, PurgeOpts FROM CATEGORIES_BAK;"));
    store.exec(QStringLiteral("DROP TABLE CATEGORIES_BAK;"));

    if (progress)
        progress(QStringLiteral("Modifying ClipData Table"));
    store.exec(QStringLiteral(
        "CREATE TEMPORARY TABLE CLIPDATA_BAK (ROWID INT64,CatID INT64,Name TEXT,Size INTEGER,Date TEXT,Window TEXT,"
        "Type TEXT,URL TEXT,BlobFile TEXT,Notes TEXT,HotkeyChars TEXT,HotkeyAction INTEGER);"));
    store.exec(QStringLiteral("INSERT INTO CLIPDATA_BAK SELECT ROWID, * FROM CLIPDATA;"));
    store.exec(QStringLiteral("DROP TABLE CLIPDATA;"));
    store.exec(kCreateClipData);
    store.exec(QStringLiteral("INSERT INTO CLIPDATA SELECT * FROM CLIPDATA_BAK;"));
    store.exec(QStringLiteral("DROP TABLE CLIPDATA_BAK;"));
}

} // namespace

bool needsMigration(const ClipStore& store)
{
    Query q = store.query(QStringLiteral("SELECT * FROM CATEGORIES"));
    // No CATEGORIES table at all is a fresh file, not an old one.
    return q.isValid() && q.columnName(0).toUpper() != QLatin1String("ROWID");
}

void upgradeDatabase(ClipStore& store, const std::function<void(const QString& phase)>& progress)
{
    {
        // All or nothing: a failure half-way through the migration rolls the
        // file back to the old layout with every row in place.
        ClipStore::Transaction tx(store);
        store.exec(kCreateSettings);
        store.exec(kCreateCategories);
        store.exec(kCreateClipData);

        if (firstCategoryColumn(store).toUpper() != QLatin1String("ROWID"))
            migrate(store, progress);

        store.exec(QStringLiteral("INSERT INTO SETTINGS (NAME, VALUE) VALUES (?, ?)"),
                   {QStringLiteral("DBVER"), QStringLiteral("2")});

        store.exec(kCreateBlobs);
        store.exec(kCreateRules);
        store.exec(kCreateCats);
        store.exec(kIndexBlobs);
        store.exec(kIndexClipData);
        store.exec(kIndexHotkeys);
        tx.commit();
    }
    ensureChangeJournal(store);
    // The derived search text; an engine without full-text search leaves it
    // out and clip search then finds no text.
    ensureSearchTable(store);
    // Before any write of ours, whose marker update would hide what another
    // program changed since the last run.
    checkSearchTableAtOpen(store);
    ensureSortKeys(store, [&progress](int percent) {
        if (progress)
            progress(QStringLiteral("Building Sort Keys %1%").arg(percent));
    });
    store.useWriteAheadLog();
}

} // namespace cb
