// The connection itself: opening foreign and damaged files, statements with
// bound values, transactions and the tree-state row.
#include "StoreTestSupport.h"
#include "TestSupport.h"

#include "store/ClipStore.h"
#include "store/SchemaUpgrade.h"

#include <QDir>
#include <QStringList>

#include <memory>

using namespace cb;
using storetest::fileBytes;

class ClipStoreTest : public storetest::TempFolder {};

namespace {

// A real database, closed, whose bytes a test then damages.
QByteArray validDatabase(const QString& path)
{
    ClipStore store;
    store.open(path);
    upgradeDatabase(store);
    store.exec("INSERT INTO CATEGORIES (ParentID, CatName, PurgeOpts) VALUES (0, 'Trash', 'N00000')");
    store.close();
    return fileBytes(path);
}

struct BadFile {
    const char* label;
    QByteArray (*make)(const QString& path);
    int code;
    const char* message;
};

} // namespace

class OpenBadFile : public storetest::TempFolder, public ::testing::WithParamInterface<BadFile> {};

TEST_P(OpenBadFile, ReportsTheEngineMessageAndLeavesTheFileAlone)
{
    const QByteArray bytes = GetParam().make(dbPath());
    storetest::writeFile(dbPath(), bytes);

    ClipStore store;
    try {
        store.open(dbPath());
        FAIL() << "opened a file that is not a usable database";
    } catch (const SqlError& e) {
        EXPECT_EQ(e.code(), GetParam().code);
        EXPECT_EQ(e.text(), QStringLiteral("SQLite Error %1 - %2").arg(GetParam().code).arg(GetParam().message));
    }
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(fileBytes(dbPath()), bytes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"cuttlebox.db3"});
}

INSTANTIATE_TEST_SUITE_P(
    Store, OpenBadFile,
    ::testing::Values(
        BadFile{"TextFile", [](const QString&) { return QByteArray(4096, 'x'); }, 26, "file is not a database"},
        BadFile{"RtfDocument",
                [](const QString&) { return QByteArray("{\\rtf1\\ansi hello}\r\n").repeated(300); }, 26,
                "file is not a database"},
        BadFile{"DamagedHeader",
                [](const QString& p) {
                    QByteArray b = validDatabase(p);
                    b.replace(0, 16, QByteArray(16, '\0'));
                    return b;
                },
                26, "file is not a database"},
        BadFile{"DamagedSchemaPage",
                [](const QString& p) {
                    QByteArray b = validDatabase(p);
                    // Page 1 after the file header holds the schema's b-tree.
                    for (int i = 100; i < 400; ++i)
                        b[i] = char(0xA5);
                    return b;
                },
                11, "database disk image is malformed"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ClipStoreTest, MissingFolderIsAnErrorNotACrash)
{
    ClipStore store;
    try {
        store.open(file("no/such/folder/cuttlebox.db3"));
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_EQ(e.code(), 14);
        EXPECT_EQ(e.text(), "SQLite Error 14 - unable to open database file");
    }
}

TEST_F(ClipStoreTest, BoundValuesKeepTheirTypesAndText)
{
    ClipStore store;
    store.open(dbPath());
    store.exec("CREATE TABLE T (a, b, c, d, e, f)");
    const QString tricky = QStringLiteral("it's \"quoted\"; DROP TABLE T; --\r\nnext line \u00e9\u4e2d\U0001F600");
    const QByteArray blob("\x00\x01\xff", 3);
    store.exec("INSERT INTO T VALUES (?, ?, ?, ?, ?, ?)",
               {tricky, qint64(1) << 40, 2.5, blob, QVariant(), QString()});

    Query q = store.query("SELECT a, b, c, d, e, f, typeof(e), typeof(f) FROM T");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(0), tricky);
    EXPECT_EQ(q.int64(1), qint64(1) << 40);
    EXPECT_EQ(q.text(2), "2.5");
    EXPECT_EQ(q.blob(3), blob);
    EXPECT_TRUE(q.isNull(4));
    EXPECT_EQ(q.text(7), "text");
    EXPECT_EQ(q.columnIndex("C"), 2);
    EXPECT_EQ(q.columnIndex("nope"), -1);
    EXPECT_EQ(q.text("A"), tricky);
    EXPECT_FALSE(q.next());
    EXPECT_EQ(store.scalar("SELECT count(*) FROM T").toLongLong(), 1);
}

TEST_F(ClipStoreTest, FailuresCarryTheEngineMessageAndBadQueriesAreSilent)
{
    ClipStore store;
    store.open(dbPath());
    try {
        store.exec("INSERT INTO NoSuchTable VALUES (1)");
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_EQ(e.text(), "SQLite Error 1 - no such table: NoSuchTable");
    }
    Query q = store.query("SELECT * FROM NoSuchTable");
    EXPECT_FALSE(q.isValid());
    EXPECT_FALSE(q.next());
    EXPECT_EQ(q.text(0), QString());
    EXPECT_FALSE(store.scalar("SELECT nonsense(").isValid());

    store.close();
    EXPECT_FALSE(store.query("SELECT 1").isValid());
    EXPECT_THROW(store.exec("SELECT 1"), SqlError);
}

// A query still alive when the store closes gives no more rows and leaves
// the statements of a later connection alone when it goes.
TEST_F(ClipStoreTest, QueriesOutlivingTheStoreAreHarmless)
{
    ClipStore store;
    store.open(dbPath());
    store.execScript("CREATE TABLE T (V TEXT); INSERT INTO T VALUES ('a'), ('b'), ('c');");
    auto stale = std::make_unique<Query>(store.query("SELECT V FROM T ORDER BY V"));
    ASSERT_TRUE(stale->next());
    EXPECT_EQ(stale->text(0), "a");
    Query moved = store.query("SELECT V FROM T ORDER BY V DESC");
    ASSERT_TRUE(moved.next());
    store.close();

    EXPECT_FALSE(stale->next());
    EXPECT_EQ(stale->text(0), QString());
    EXPECT_EQ(stale->columnCount(), 0);
    Query movedAgain = std::move(moved);
    EXPECT_FALSE(movedAgain.next());

    // The same memory may serve the next connection's statements: the stale
    // cursor must not finalize them when it goes.
    store.open(dbPath());
    Query fresh = store.query("SELECT V FROM T ORDER BY V");
    stale.reset();
    movedAgain = Query();
    ASSERT_TRUE(fresh.isValid());
    QStringList values;
    while (fresh.next())
        values << fresh.text(0);
    EXPECT_EQ(values, QStringList({"a", "b", "c"}));
    fresh.finish();
    store.close();
}

TEST_F(ClipStoreTest, ScriptRunsEveryStatementInOrder)
{
    ClipStore store;
    store.open(dbPath());
    store.execScript("CREATE TABLE T (a); INSERT INTO T VALUES (1);\n-- note\nINSERT INTO T VALUES (2);  ");
    EXPECT_EQ(store.scalar("SELECT sum(a) FROM T").toLongLong(), 3);
    EXPECT_THROW(store.execScript("INSERT INTO T VALUES (3); INSERT INTO Missing VALUES (4); INSERT INTO T VALUES (5);"),
                 SqlError);
    // Statements before the failure stay, the ones after it never ran.
    EXPECT_EQ(store.scalar("SELECT group_concat(a) FROM T").toString(), "1,2,3");
}

TEST_F(ClipStoreTest, TransactionsRollBackUnlessCommittedAndNest)
{
    ClipStore store;
    store.open(dbPath());
    store.exec("CREATE TABLE T (a)");
    {
        ClipStore::Transaction tx(store);
        store.exec("INSERT INTO T VALUES (1)");
    } // no commit
    EXPECT_EQ(store.scalar("SELECT count(*) FROM T").toLongLong(), 0);

    {
        ClipStore::Transaction outer(store);
        store.exec("INSERT INTO T VALUES (1)");
        {
            ClipStore::Transaction inner(store);
            store.exec("INSERT INTO T VALUES (2)");
        } // inner rolled back, outer goes on
        {
            ClipStore::Transaction inner(store);
            store.exec("INSERT INTO T VALUES (3)");
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(store.scalar("SELECT group_concat(a) FROM T").toString(), "1,3");

    try {
        ClipStore::Transaction outer(store);
        store.exec("INSERT INTO T VALUES (4)");
        ClipStore::Transaction inner(store);
        store.exec("INSERT INTO T VALUES (5)");
        inner.commit();
        throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(store.scalar("SELECT group_concat(a) FROM T").toString(), "1,3");

    // After everything the connection is back in autocommit mode.
    store.exec("INSERT INTO T VALUES (6)");
    store.close();
    store.open(dbPath());
    EXPECT_EQ(store.scalar("SELECT group_concat(a) FROM T").toString(), "1,3,6");
}

TEST_F(ClipStoreTest, TreeStateKeepsOneRowAndRoundTrips)
{
    ClipStore store;
    store.open(dbPath());
    upgradeDatabase(store);
    EXPECT_TRUE(store.readTreeState().isEmpty());
    const QByteArray first("CBTREE\x00\x01first", 13);
    const QByteArray second(70000, '\x7f');
    store.writeTreeState(first);
    EXPECT_EQ(store.readTreeState(), first);
    store.writeTreeState(second);
    EXPECT_EQ(store.readTreeState(), second);
    EXPECT_EQ(store.scalar("SELECT count(*) FROM CATS").toLongLong(), 1);
}

// The log is copied into the file on a thread of its own while clips keep
// being written; nothing may be lost, the log starts over once copied, and
// closing folds it away.
TEST_F(ClipStoreTest, LogIsFoldedInBehindTheWriterWithoutLosingRows)
{
    const QString path = file("cuttlebox.db3");
    QList<QByteArray> written;
    {
        ClipStore store;
        store.open(path);
        upgradeDatabase(store);
        ASSERT_EQ(store.journalMode(), "wal");
        auto write = [&](int size) {
            QByteArray content(size, char('a' + written.size() % 26));
            content.prepend(QByteArray::number(written.size()));
            store.exec("INSERT INTO BLOBS (ITEM, CLIPID) VALUES (?, ?)", {content, written.size()});
            written << content;
        };
        for (int i = 0; i < 30; ++i)
            write(200 * 1024); // about 1500 pages in all
        ASSERT_TRUE(cbtest::waitFor([&] { return store.backgroundCheckpoints() > 0; }, 10000));
        write(100);
        // Everything was copied, so that commit began the log afresh.
        Query q = store.query("PRAGMA wal_checkpoint(PASSIVE)");
        ASSERT_TRUE(q.next());
        EXPECT_LT(q.int64(1), 20) << "frames in the log";
        q = Query();
        store.close();
    }
    EXPECT_FALSE(QFile::exists(path + "-wal"));

    ClipStore reopened;
    reopened.open(path);
    Query q = reopened.query("SELECT ITEM FROM BLOBS ORDER BY CLIPID");
    int n = 0;
    while (q.next())
        ASSERT_EQ(q.blob(0), written.value(n++)) << n;
    EXPECT_EQ(n, written.size());
    EXPECT_EQ(reopened.scalar("PRAGMA integrity_check").toString(), "ok");
}
