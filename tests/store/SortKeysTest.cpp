// The clip list's sort keys: every change of a row moves its keys with it in
// the same transaction, and a file of the old layout gets them built once.
#include "StoreTestSupport.h"

#include "store/ClipDate.h"
#include "store/ClipRecord.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/Purge.h"
#include "store/SchemaUpgrade.h"
#include "store/SortKeys.h"

#include <QDateTime>
#include <functional>
#include <limits>
#include <optional>

using namespace cb;

namespace {

class SortKeysTest : public storetest::TempFolder {
protected:
    ClipStore store;
    qint64 catA = 0, catB = 0;

    void SetUp() override
    {
        store.open(dbPath());
        upgradeDatabase(store);
        catA = addCategory("A", "N00000");
        catB = addCategory("B", "L00001");
    }

    qint64 addCategory(const char* name, const char* purge)
    {
        store.exec("INSERT INTO CATEGORIES (ParentID, CatName, PurgeOpts) VALUES (0, ?, ?)",
                   {QString::fromLatin1(name), QString::fromLatin1(purge)});
        return store.lastInsertRowId();
    }

    qint64 capture(qint64 cat, const QString& name, const QDateTime& when)
    {
        ClipRecord r;
        r.catId = cat;
        r.name = name;
        r.size = name.size();
        r.date = clipDateText(when);
        r.type = QStringLiteral("Text");
        return insertClip(store, r, name.toUtf8());
    }

    // CatID and DateKey of a clip's key row; nullopt when it has none.
    std::optional<std::pair<qint64, QVariant>> keyRow(qint64 id) const
    {
        Query q = store.query("SELECT CatID, DateKey FROM CLIPSORT WHERE ClipID = ?", {id});
        if (!q.next())
            return std::nullopt;
        return std::make_pair(q.int64(0), q.isNull(1) ? QVariant() : QVariant(q.int64(1)));
    }

    // The category in Name order as the index reads it, and as the rows say.
    QList<qint64> byNameIndex(qint64 cat) const
    {
        QList<qint64> ids;
        Query q = store.query("SELECT ClipID FROM CLIPSORT INDEXED BY IDX_CLIPSORT_NAME WHERE CatID = ? "
                              "ORDER BY NameKey, ClipID DESC",
                              {cat});
        while (q.next())
            ids << q.int64(0);
        return ids;
    }
    // Categories whose kept count differs from their rows.
    qint64 countsOff() const
    {
        return store
            .scalar("SELECT COUNT(*) FROM (SELECT CatID, COUNT(*) AS n FROM CLIPDATA GROUP BY CatID) AS d "
                    "LEFT JOIN CLIPCOUNT AS c ON c.CatID = d.CatID WHERE c.Clips IS NOT d.n")
            .toLongLong()
            + store.scalar("SELECT COUNT(*) FROM CLIPCOUNT AS c WHERE Clips <> "
                           "(SELECT COUNT(*) FROM CLIPDATA WHERE CatID = c.CatID)")
                  .toLongLong();
    }
    QList<qint64> byDateIndex(qint64 cat) const
    {
        QList<qint64> ids;
        Query q = store.query("SELECT ClipID FROM CLIPSORT INDEXED BY IDX_CLIPSORT_DATE WHERE CatID = ? "
                              "ORDER BY DateKey, ClipID DESC",
                              {cat});
        while (q.next())
            ids << q.int64(0);
        return ids;
    }
};

const QDateTime kJan(QDate(2026, 1, 5), QTime(9, 0, 0));

TEST_F(SortKeysTest, KeysFollowEveryChangeOfARowInTheSameTransaction)
{
    const qint64 older = capture(catA, "banana", kJan.addDays(-400));
    const qint64 newer = capture(catA, "apple", kJan);
    const qint64 inB = capture(catB, "cherry", kJan.addDays(-2));

    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void()> expect; // checked before the transaction ends
    };
    qint64 captured = 0;
    const Case cases[] = {
        {"capture: a key row with its category and date key",
         [&] { captured = capture(catA, "aardvark", kJan.addDays(1)); },
         [&] {
             const auto row = keyRow(captured);
             ASSERT_TRUE(row);
             EXPECT_EQ(row->first, catA);
             EXPECT_EQ(row->second.toLongLong(), clipDateOrderKey(clipDateText(kJan.addDays(1))));
             EXPECT_EQ(byNameIndex(catA), (QList<qint64>{captured, newer, older}));
             EXPECT_EQ(byDateIndex(catA), (QList<qint64>{older, newer, captured}));
         }},
        {"edit: a new name takes its place in the name order",
         [&] { store.exec("UPDATE CLIPDATA SET Name=?, Window=? WHERE ROWID=?", {QString("Zebra"), QString("w"), older}); },
         [&] { EXPECT_EQ(byNameIndex(catA), (QList<qint64>{newer, older})); }},
        {"edit of the date: the key follows the new text",
         [&] { store.exec("UPDATE CLIPDATA SET Date=? WHERE ROWID=?", {clipDateText(kJan.addDays(9)), older}); },
         [&] {
             EXPECT_EQ(keyRow(older)->second.toLongLong(), clipDateOrderKey(clipDateText(kJan.addDays(9))));
             EXPECT_EQ(byDateIndex(catA), (QList<qint64>{newer, older}));
             EXPECT_EQ(fillStaleSortKeys(store), 0); // nothing left for later
         }},
        {"move: the key row goes with the clip",
         [&] { store.exec("UPDATE CLIPDATA SET CATID=? WHERE ROWID=?", {catB, newer}); },
         [&] {
             EXPECT_EQ(keyRow(newer)->first, catB);
             EXPECT_EQ(byDateIndex(catA), (QList<qint64>{older}));
             EXPECT_EQ(byDateIndex(catB), (QList<qint64>{inB, newer}));
             EXPECT_EQ(byNameIndex(catB), (QList<qint64>{newer, inB}));
         }},
        {"delete: the key row is gone",
         [&] { deleteClip(store, older); },
         [&] {
             EXPECT_FALSE(keyRow(older));
             EXPECT_EQ(byDateIndex(catA), (QList<qint64>{newer}));
             EXPECT_EQ(byNameIndex(catA), (QList<qint64>{newer}));
         }},
        {"purge: B keeps its latest clip only, and only its key row",
         [&] {
             capture(catB, "date", kJan);
             ASSERT_EQ(purgeCategories(store, kJan.addDays(2)).byCount, 1);
         },
         [&] {
             EXPECT_FALSE(keyRow(inB));
             EXPECT_EQ(store.scalar("SELECT COUNT(*) FROM CLIPSORT WHERE CatID=?", {catB}).toLongLong(), 1);
         }},
    };
    const qint64 keysBefore = store.scalar("SELECT COUNT(*) FROM CLIPSORT").toLongLong();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            ClipStore::Transaction tx(store);
            c.change();
            c.expect();
            EXPECT_EQ(countsOff(), 0);
            // Left without commit: everything rolls back, the keys too.
        }
        EXPECT_EQ(store.scalar("SELECT COUNT(*) FROM CLIPSORT").toLongLong(), keysBefore);
        EXPECT_EQ(keyRow(older)->first, catA);
        EXPECT_EQ(byNameIndex(catA), (QList<qint64>{newer, older}));
        EXPECT_EQ(byDateIndex(catA), (QList<qint64>{older, newer}));
        EXPECT_EQ(countsOff(), 0);
    }
    EXPECT_EQ(store.scalar("PRAGMA integrity_check").toString(), "ok");
}

TEST_F(SortKeysTest, AnotherProgramsWritesAreMarkedAndKeyedBeforeTheNextSort)
{
    const qint64 mine = capture(catA, "m", kJan);
    const qint64 edited = capture(catA, "n", kJan.addDays(-5));
    const QByteArray date = clipDateText(kJan.addDays(-1000)).toUtf8();
    const QByteArray script = "INSERT INTO CLIPDATA (CatID, Name, Size, Date, Window, Type, URL) VALUES ("
        + QByteArray::number(catA) + ", 'raw', '1', '" + date + "', '', 'Text', '');"
        "INSERT INTO CLIPDATA (CatID, Name, Size, Date) VALUES (" + QByteArray::number(catA) + ", 'bad', 1, 'not a date');"
        "UPDATE CLIPDATA SET Name = 'aaa', Date = '" + date + "' WHERE ROWID = " + QByteArray::number(edited) + ";";
    store.close();
    storetest::rawScript(dbPath(), script.constData());
    store.open(dbPath());
    upgradeDatabase(store);
    EXPECT_EQ(store.scalar("SELECT COUNT(*) FROM CLIPSORT WHERE Stale = 1").toLongLong(), 3);
    // Every row has its key row, even before its keys are computed.
    EXPECT_EQ(store.scalar("SELECT COUNT(*) FROM CLIPDATA").toLongLong(),
              store.scalar("SELECT COUNT(*) FROM CLIPSORT").toLongLong());
    EXPECT_EQ(countsOff(), 0);
    EXPECT_EQ(fillStaleSortKeys(store), 3);
    const qint64 raw = store.scalar("SELECT ROWID FROM CLIPDATA WHERE Name = 'raw'").toLongLong();
    const qint64 bad = store.scalar("SELECT ROWID FROM CLIPDATA WHERE Name = 'bad'").toLongLong();
    // Unreadable dates sort first; equal keys newest first.
    EXPECT_EQ(keyRow(bad)->second.toLongLong(), std::numeric_limits<qint64>::min());
    EXPECT_EQ(byDateIndex(catA), (QList<qint64>{bad, raw, edited, mine}));
    EXPECT_EQ(byNameIndex(catA), (QList<qint64>{edited, bad, mine, raw}));
    EXPECT_EQ(fillStaleSortKeys(store), 0);
}

TEST_F(SortKeysTest, TextKeysCompareTheWholeText)
{
    // Names, windows and addresses that share a long beginning: the older
    // clip holds the smaller text, so an order by id alone would be wrong.
    const QString common = QString(150, QLatin1Char('x'));
    struct Case {
        const char* column;
        const char* key;
        const char* index;
    };
    const Case cases[] = {{"Name", "NameKey", "IDX_CLIPSORT_NAME"},
                          {"Window", "WindowKey", "IDX_CLIPSORT_WINDOW"},
                          {"URL", "UrlKey", "IDX_CLIPSORT_URL"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const qint64 cat = addCategory(c.column, "N00000");
        const qint64 smaller = capture(cat, "s", kJan);
        const qint64 larger = capture(cat, "l", kJan);
        const QString sql = QStringLiteral("UPDATE CLIPDATA SET %1=? WHERE ROWID=?").arg(QLatin1String(c.column));
        store.exec(sql, {common + QStringLiteral("a"), smaller});
        store.exec(sql, {common + QStringLiteral("b"), larger});
        QList<qint64> ids;
        Query q = store.query(QStringLiteral("SELECT ClipID FROM CLIPSORT INDEXED BY %1 WHERE CatID = ? "
                                             "ORDER BY %2, ClipID DESC")
                                  .arg(QLatin1String(c.index), QLatin1String(c.key)),
                              {cat});
        while (q.next())
            ids << q.int64(0);
        EXPECT_EQ(ids, (QList<qint64>{smaller, larger}));
    }
}

TEST_F(SortKeysTest, KeysCutByTheFirstLayoutAreComputedAgainOnce)
{
    const QString common = QString(120, QLatin1Char('n'));
    const qint64 smaller = capture(catA, common + QStringLiteral("a"), kJan);
    const qint64 larger = capture(catA, common + QStringLiteral("b"), kJan);
    const qint64 shortName = capture(catA, QStringLiteral("short"), kJan);
    // As the first layout left the file: keys of 100 characters, no version.
    store.exec("UPDATE CLIPSORT SET NameKey = substr(NameKey, 1, 200)");
    store.exec("DROP TABLE IF EXISTS CLIPSORTVERSION");
    store.close();
    store.open(dbPath());
    upgradeDatabase(store);
    EXPECT_EQ(store.scalar("SELECT COUNT(*) FROM CLIPSORT WHERE Stale = 1").toLongLong(), 2);
    EXPECT_EQ(fillStaleSortKeys(store), 2);
    EXPECT_EQ(byNameIndex(catA), (QList<qint64>{smaller, larger, shortName}));
    // Once: the next start marks nothing.
    store.close();
    store.open(dbPath());
    upgradeDatabase(store);
    EXPECT_EQ(store.scalar("SELECT COUNT(*) FROM CLIPSORT WHERE Stale = 1").toLongLong(), 0);
}

class OldLayoutSortKeysTest : public storetest::TempFolder {};

TEST_F(OldLayoutSortKeysTest, AFileWithoutKeysGetsThemBuiltOnceWithProgress)
{
    // The layout as the older program left it: tables only, no keys.
    storetest::rawScript(dbPath(),
                         "CREATE TABLE CATEGORIES (ROWID INTEGER PRIMARY KEY,ParentID INT64,CatName TEXT,PurgeOpts TEXT);"
                         "CREATE TABLE CLIPDATA (ROWID INTEGER PRIMARY KEY,CatID INT64,Name TEXT,Size INTEGER,Date TEXT,"
                         "Window TEXT,Type TEXT,URL TEXT,BlobFile TEXT,Notes TEXT,HotkeyChars TEXT,HotkeyAction INTEGER);"
                         "CREATE TABLE BLOBS (ClipID INT64,ITEM BLOB);"
                         "INSERT INTO CATEGORIES VALUES (1, 0, 'Main', 'N00000');");
    constexpr int kClips = 30000;
    {
        ClipStore raw;
        raw.open(dbPath());
        ClipStore::Transaction tx(raw);
        for (int i = 0; i < kClips; ++i) {
            // Dates out of step with the ROWIDs.
            const QDateTime when = kJan.addSecs(qint64((i * 7919) % kClips) * 60);
            raw.exec("INSERT INTO CLIPDATA (CatID, Name, Size, Date, Window, Type, URL) VALUES (1, ?, ?, ?, '', 'Text', '')",
                     {QStringLiteral("clip %1").arg(i), i % 97, clipDateText(when)});
        }
        tx.commit();
    }
    ClipStore store;
    store.open(dbPath());
    EXPECT_FALSE(sortKeysPresent(store));
    QStringList phases;
    upgradeDatabase(store, [&](const QString& phase) { phases << phase; });
    ASSERT_FALSE(phases.isEmpty());
    EXPECT_EQ(phases.first(), "Building Sort Keys 0%");
    EXPECT_EQ(phases.last(), "Building Sort Keys 100%");
    EXPECT_TRUE(sortKeysPresent(store));
    EXPECT_EQ(store.scalar("SELECT Clips FROM CLIPCOUNT WHERE CatID = 1").toLongLong(), kClips);
    EXPECT_EQ(store.scalar("SELECT COUNT(*) FROM CLIPSORT WHERE DateKey IS NOT NULL AND NameKey IS NOT NULL "
                           "AND Stale = 0").toLongLong(),
              kClips);

    // Built once: the next start has nothing to do.
    phases.clear();
    upgradeDatabase(store, [&](const QString& phase) { phases << phase; });
    EXPECT_TRUE(phases.isEmpty());

    // The date index answers as the dates themselves do.
    QList<qint64> byIndex;
    {
        Query q = store.query("SELECT ClipID FROM CLIPSORT WHERE CatID = 1 ORDER BY DateKey, ClipID DESC");
        while (q.next())
            byIndex << q.int64(0);
    }
    std::vector<std::pair<qint64, qint64>> expected; // key, -id
    {
        Query q = store.query("SELECT ROWID, Date FROM CLIPDATA");
        while (q.next())
            expected.emplace_back(parseClipDate(q.text(1)).toSecsSinceEpoch(), -q.int64(0));
    }
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(byIndex.size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(byIndex[qsizetype(i)], -expected[i].second) << i;
    EXPECT_EQ(store.scalar("PRAGMA integrity_check").toString(), "ok");
}

} // namespace
