// The schema at start: fresh files, the old two-table layout, and a migration
// that fails half-way.
#include "StoreTestSupport.h"

#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/SchemaUpgrade.h"
#include "store/SettingsTable.h"

#include <QDir>
#include <QStringList>

using namespace cb;
using storetest::fileBytes;

namespace {

// The older program's layout: no declared id columns, the hidden row id is
// the id. Categories 3 and clips 2 and 5 were deleted, so the ids have gaps.
const char* kOldLayout = R"sql(
CREATE TABLE SETTINGS (NAME TEXT,VALUE TEXT);
CREATE TABLE CATEGORIES (ParentID INT64,CatName TEXT,PurgeOpts TEXT);
CREATE TABLE CLIPDATA (CatID INT64,Name TEXT,Size INTEGER,Date TEXT,Window TEXT,Type TEXT,URL TEXT,BlobFile TEXT,Notes TEXT,HotkeyChars TEXT,HotkeyAction INTEGER);
CREATE TABLE BLOBS (ClipID INT64,ITEM BLOB);
CREATE TABLE CATS (DATA BLOB);
INSERT INTO SETTINGS VALUES('DefCat40','2');
INSERT INTO SETTINGS VALUES('TrashCat40','1');
INSERT INTO CATEGORIES VALUES(0,'Trash','N00000');
INSERT INTO CATEGORIES VALUES(0,'Cuttlebox','N00000');
INSERT INTO CATEGORIES VALUES(2,'Gone','N00000');
INSERT INTO CATEGORIES VALUES(2,'Work''s "notes"','A00030');
DELETE FROM CATEGORIES WHERE rowid = 3;
INSERT INTO CLIPDATA VALUES(2,'first',3,'01/02/2020 3:04:05 PM','xterm','Text','',NULL,NULL,NULL,NULL);
INSERT INTO CLIPDATA VALUES(2,'second',3,'01/02/2020 3:04:06 PM','xterm','Text','',NULL,NULL,NULL,NULL);
INSERT INTO CLIPDATA VALUES(4,'O''Brien',4,'01/02/2020 3:04:07 PM','Editor','RTF','http://example.org',NULL,'line1
line2','Ctrl+Alt+K',2);
INSERT INTO CLIPDATA VALUES(4,'Image 2 x 2',6,'01/02/2020 3:04:08 PM','Paint','Bitmap','',NULL,NULL,NULL,NULL);
INSERT INTO CLIPDATA VALUES(1,'trashed',2,'01/02/2020 3:04:09 PM','xterm','Text','',NULL,NULL,NULL,NULL);
INSERT INTO CLIPDATA VALUES(2,'Notes',5,'01/02/2020 3:04:10 PM','xterm','Drop Files','',NULL,NULL,NULL,NULL);
INSERT INTO BLOBS VALUES(1,X'616263');
INSERT INTO BLOBS VALUES(2,X'646566');
INSERT INTO BLOBS VALUES(3,X'7B5C72746631');
INSERT INTO BLOBS VALUES(4,X'424D00010203');
INSERT INTO BLOBS VALUES(5,X'7878');
INSERT INTO BLOBS VALUES(6,X'2F746D700D0A');
DELETE FROM CLIPDATA WHERE rowid IN (2, 5);
DELETE FROM BLOBS WHERE ClipID IN (2, 5);
)sql";

QStringList tableNames(const ClipStore& store)
{
    QStringList out;
    Query q = store.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    while (q.next())
        out << q.text(0);
    return out;
}

// Every row of every table, as text, for "nothing else changed" checks.
QStringList contents(const ClipStore& store, bool withDbver)
{
    QStringList out;
    Query schema = store.query(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
    while (schema.next())
        out << schema.text(0) + "|" + schema.text(1) + "|" + schema.text(2);
    for (const QString& table : tableNames(store)) {
        Query q = store.query(QStringLiteral("SELECT * FROM ") + table);
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.columnCount(); ++i)
                row << (q.isNull(i) ? QStringLiteral("<null>") : q.text(i));
            if (!withDbver && table == "SETTINGS" && row.value(0) == "DBVER")
                continue;
            out << table + ": " + row.join('|');
        }
    }
    return out;
}

qint64 count(const ClipStore& store, const QString& sql)
{
    return store.scalar(sql).toLongLong();
}

} // namespace

class SchemaUpgrade : public storetest::TempFolder {};

TEST_F(SchemaUpgrade, FreshFileGetsSixTablesExactlyAsDefinedTheSearchTableAndOneVersionRow)
{
    ClipStore store;
    store.open(dbPath());
    bool progressCalled = false;
    upgradeDatabase(store, [&](const QString&) { progressCalled = true; });

    EXPECT_FALSE(progressCalled);
    // The six tables of the old program, the clip list's sort keys (with the
    // version of their layout), and our derived search table with the
    // engine's own tables behind it and its start-up marker. The change
    // journal of clip ids (kept by triggers) comes with them.
    EXPECT_EQ(tableNames(store),
              (QStringList{"BLOBS", "CATEGORIES", "CATS", "CLIPCHANGES", "CLIPCOUNT", "CLIPDATA", "CLIPSORT",
                           "CLIPSORTVERSION", "RULES", "SEARCHGRAMS", "SEARCHGRAMS_config", "SEARCHGRAMS_data",
                           "SEARCHGRAMS_idx", "SEARCHMARK", "SEARCHPENDING", "SEARCHTEXT", "SETTINGS"}));
    EXPECT_EQ(store.scalar("SELECT sql FROM sqlite_master WHERE name = 'SEARCHGRAMS'").toString(),
              "CREATE VIRTUAL TABLE SEARCHGRAMS USING fts5(Body, content='', detail=none, columnsize=0, "
              "tokenize='trigram case_sensitive 1')");
    EXPECT_EQ(store.scalar("SELECT sql FROM sqlite_master WHERE name = 'SEARCHTEXT'").toString(),
              "CREATE TABLE SEARCHTEXT (ClipID INTEGER PRIMARY KEY, BlobID INTEGER, Body BLOB)");
    EXPECT_EQ(count(store, "SELECT count(*) FROM SETTINGS WHERE NAME = 'DBVER' AND VALUE = '2'"), 1);
    EXPECT_EQ(count(store, "SELECT count(*) FROM SETTINGS"), 1);
    EXPECT_EQ(store.scalar("SELECT sql FROM sqlite_master WHERE name = 'CLIPDATA'").toString(),
              "CREATE TABLE CLIPDATA (ROWID INTEGER PRIMARY KEY,CatID INT64,Name TEXT,Size INTEGER,Date TEXT,"
              "Window TEXT,Type TEXT,URL TEXT,BlobFile TEXT,Notes TEXT,HotkeyChars TEXT,HotkeyAction INTEGER)");
    EXPECT_EQ(store.scalar("SELECT sql FROM sqlite_master WHERE name = 'RULES'").toString(),
              "CREATE TABLE RULES (Name TEXT,Field1 TEXT,Op1 TEXT,Val1 TEXT,Field2 TEXT,Op2 TEXT,Val2 TEXT,"
              "Logic TEXT,FolderName TEXT,Prompt TEXT,PasteWin TEXT,RepSrc TEXT,RepNew TEXT,PRIMARY KEY (NAME))");
    // Clip by id, category and hotkey; the sort keys (five in CLIPSORT, its
    // stale rows, Size).
    EXPECT_EQ(count(store, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'IDX_%'"), 10);
    EXPECT_EQ(count(store, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'CLIPCHANGES_%'"),
              2);
    EXPECT_EQ(store.journalMode(), "wal");
    EXPECT_EQ(store.scalar("PRAGMA encoding").toString(), "UTF-16le");
    EXPECT_FALSE(needsMigration(store));
}

TEST_F(SchemaUpgrade, SecondStartAddsOneVersionRowAndChangesNothingElse)
{
    QStringList before;
    {
        ClipStore store;
        store.open(dbPath());
        upgradeDatabase(store);
        writeSetting(store, "DefCat40", "2");
        before = contents(store, false);
    }
    ClipStore store;
    store.open(dbPath());
    upgradeDatabase(store);
    EXPECT_EQ(count(store, "SELECT count(*) FROM SETTINGS WHERE NAME = 'DBVER'"), 2);
    EXPECT_EQ(contents(store, false), before);
}

TEST_F(SchemaUpgrade, OldLayoutMigratesKeepingEveryIdCategoryAndContent)
{
    storetest::rawScript(dbPath(), kOldLayout);
    ClipStore store;
    store.open(dbPath());
    ASSERT_TRUE(needsMigration(store));
    EXPECT_NE(store.journalMode(), "wal"); // untouched until the migration commits

    QStringList phases;
    upgradeDatabase(store, [&](const QString& phase) { phases << phase; });

    EXPECT_EQ(phases, (QStringList{"Modifying Categories Table", "Modifying ClipData Table"}));
    EXPECT_FALSE(needsMigration(store));
    EXPECT_EQ(store.journalMode(), "wal");

    QStringList cats;
    Query q = store.query("SELECT ROWID, ParentID, CatName, PurgeOpts FROM CATEGORIES ORDER BY ROWID");
    while (q.next())
        cats << QStringLiteral("%1:%2:%3:%4").arg(q.int64(0)).arg(q.int64(1)).arg(q.text(2), q.text(3));
    EXPECT_EQ(cats, (QStringList{"1:0:Trash:N00000", "2:0:Cuttlebox:N00000", "4:2:Work's \"notes\":A00030"}));

    QList<qint64> ids;
    Query c = store.query("SELECT ROWID FROM CLIPDATA ORDER BY ROWID");
    while (c.next())
        ids << c.int64(0);
    EXPECT_EQ(ids, (QList<qint64>{1, 3, 4, 6}));

    const auto obrien = readClip(store, 3);
    ASSERT_TRUE(obrien);
    EXPECT_EQ(obrien->catId, 4);
    EXPECT_EQ(obrien->name, "O'Brien");
    EXPECT_EQ(obrien->size, 4);
    EXPECT_EQ(obrien->date, "01/02/2020 3:04:07 PM");
    EXPECT_EQ(obrien->window, "Editor");
    EXPECT_EQ(obrien->type, "RTF");
    EXPECT_EQ(obrien->url, "http://example.org");
    EXPECT_EQ(obrien->notes, "line1\nline2");
    EXPECT_EQ(obrien->hotkeyChars, "Ctrl+Alt+K");
    EXPECT_TRUE(obrien->hotkeyActionSet);
    EXPECT_EQ(obrien->hotkeyAction, 2);

    EXPECT_EQ(readClipBlob(store, 1), QByteArray("abc"));
    EXPECT_EQ(readClipBlob(store, 3), QByteArray("{\\rtf1"));
    EXPECT_EQ(readClipBlob(store, 4), QByteArray("BM\x00\x01\x02\x03", 6));
    EXPECT_EQ(readClipBlob(store, 6), QByteArray("/tmp\r\n"));
    EXPECT_TRUE(readClipBlob(store, 2).isEmpty());
    EXPECT_EQ(readSetting(store, "DefCat40"), "2");
    EXPECT_EQ(count(store, "SELECT count(*) FROM SETTINGS WHERE NAME = 'DBVER'"), 1);

    // New ids continue after the highest kept one.
    ClipRecord fresh;
    fresh.catId = 2;
    fresh.type = "Text";
    EXPECT_EQ(insertClip(store, fresh, "x"), 7);
}

struct FailureCase {
    const char* label;
    const char* extraOldSql;   // run on the old file before opening it
    const char* sameConnection; // run on the store's own connection before upgrading
    int phasesReached;          // progress phases announced before the failure
};

class MigrationFailure : public storetest::TempFolder, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(MigrationFailure, LeavesTheOldFileByteForByteAsItWas)
{
    storetest::rawScript(dbPath(), kOldLayout);
    if (*GetParam().extraOldSql)
        storetest::rawScript(dbPath(), GetParam().extraOldSql);
    const QByteArray before = fileBytes(dbPath());
    ASSERT_FALSE(before.isEmpty());

    QStringList phases;
    {
        ClipStore store;
        store.open(dbPath());
        if (*GetParam().sameConnection)
            store.exec(GetParam().sameConnection);
        try {
            upgradeDatabase(store, [&](const QString& phase) { phases << phase; });
            FAIL() << "the migration should have failed";
        } catch (const SqlError& e) {
            EXPECT_TRUE(e.text().startsWith("SQLite Error ")) << e.text().toStdString();
        }
        EXPECT_EQ(phases.value(0), "Modifying Categories Table");
        EXPECT_EQ(phases.size(), GetParam().phasesReached) << phases.join(", ").toStdString();
        EXPECT_TRUE(needsMigration(store));
        EXPECT_EQ(count(store, "SELECT count(*) FROM CLIPDATA"), 4);
    }
    EXPECT_EQ(fileBytes(dbPath()), before);
    const QStringList leftovers = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_EQ(leftovers, QStringList{"cuttlebox.db3"});
}

INSTANTIATE_TEST_SUITE_P(
    Store, MigrationFailure,
    ::testing::Values(
        // An old CLIPDATA with a column too many: the copy into the backup fails.
        FailureCase{"ExtraColumn",
                    "ALTER TABLE CLIPDATA ADD COLUMN Extra TEXT;", "", 2},
        // The backup table's name is already taken on this connection.
        FailureCase{"BackupNameTaken", "", "CREATE TEMPORARY TABLE CLIPDATA_BAK (x);", 2},
        // The same in the categories phase: nothing has been rebuilt yet.
        FailureCase{"CategoriesBackupNameTaken", "", "CREATE TEMPORARY TABLE CATEGORIES_BAK (x);", 1}),
    [](const auto& info) { return std::string(info.param.label); });
