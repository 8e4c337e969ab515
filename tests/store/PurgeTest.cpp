// The start-up purge on a real store with a fixed "today": every rule form,
// clip dates that do not parse, and content rows left without their clip.
#include "StoreTestSupport.h"

#include "store/ClipDate.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/Purge.h"
#include "store/PurgeOptions.h"
#include "store/SchemaUpgrade.h"
#include "store/SearchIndexer.h"
#include "store/SearchText.h"
#include "store/SortKeys.h"
#include "TestSupport.h"

#include <QSet>
#include <algorithm>
#include <sqlite3.h>
#include <vector>

using namespace cb;

namespace {

const QLocale kLocale("en_US");
// Today is 16 Dec 2026; the purge measures ages from 00:00 today.
const QDateTime kNow(QDate(2026, 12, 16), QTime(9, 30));
const QDate kToday = kNow.date();

QString at(int daysBack, int hour, int minute = 0)
{
    return clipDateText(QDateTime(kToday.addDays(-daysBack), QTime(hour, minute)), kLocale);
}

struct Clip {
    QString date;
    bool kept;
};

struct Case {
    const char* label;
    QVariant purgeOpts;         // invalid: NULL
    std::vector<Clip> clips;    // in insertion (ROWID) order
};

const QString kOld = at(400, 12);

std::vector<Case> cases()
{
    const QString kilobyte = QStringLiteral("D") + QString(1023, QLatin1Char('7'));
    return {
        {"D00000 keeps only today's clips", "D00000", {{at(0, 8), true}, {at(1, 23), false}, {at(0, 0), true}}},
        {"D00001 at 0.58 and 1.04 days", "D00001", {{at(1, 10), true}, {at(2, 23), false}}},
        {"L00002 keeps the two highest ROWIDs, not the latest dates", "L00002",
         {{at(0, 9), false}, {at(0, 8), false}, {at(0, 7), false}, {at(3, 1), true}, {kOld, true}}},
        {"L00000 deletes every clip", "L00000", {{at(0, 9), false}, {at(0, 8), false}}},
        {"N00000", "N00000", {{kOld, true}}},
        {"empty", "", {{kOld, true}}},
        {"NULL", QVariant(), {{kOld, true}}},
        {"other letter", "X00001", {{kOld, true}}},
        {"letter only", "D", {{kOld, true}}},
        {"D with letters", "Dabc", {{kOld, true}}},
        {"D with sign", "D-0001", {{kOld, true}}},
        {"L999999 keeps a short category", "L999999", {{kOld, true}, {kOld, true}}},
        {"1 KB of digits", kilobyte, {{kOld, true}}},
        {"unparsable or foreign dates are never purged by age", "D00001",
         {{"garbage", true}, {"", true}, {"31.12.2020 10:00:00", true}, {"  " + kOld + "  ", false}}},
    };
}

} // namespace

class PurgeTest : public storetest::TempFolder {
protected:
    void SetUp() override
    {
        store.open(dbPath());
        upgradeDatabase(store);
    }
    qint64 addCategory(const QVariant& purgeOpts)
    {
        store.exec("INSERT INTO CATEGORIES (ParentID, CatName, PurgeOpts) VALUES (0, 'c', ?)", {purgeOpts});
        return store.lastInsertRowId();
    }
    qint64 addClip(qint64 cat, const QString& date, const QString& name = QStringLiteral("clip"))
    {
        ClipRecord r;
        r.catId = cat;
        r.name = name;
        r.size = 4;
        r.date = date;
        r.type = "Text";
        return insertClip(store, r, QByteArray("data"));
    }
    qint64 count(const QString& sql, const QVariantList& params = {})
    {
        return store.scalar(sql, params).toLongLong();
    }
    ClipStore store;
};

class EveryRuleForm : public PurgeTest, public ::testing::WithParamInterface<bool> {};

// With the sort keys, and on a file without them (read by the dates alone).
TEST_P(EveryRuleForm, OnOneStore)
{
    if (!GetParam()) {
        store.exec("DROP TRIGGER CLIPSORT_DELETE");
        ASSERT_FALSE(sortKeysPresent(store));
    }
    struct Expect {
        std::string label;
        qint64 clip;
        bool kept;
    };
    std::vector<Expect> expected;
    for (const Case& c : cases()) {
        const qint64 cat = addCategory(c.purgeOpts);
        for (const Clip& clip : c.clips)
            expected.push_back({c.label, addClip(cat, clip.date), clip.kept});
    }
    // Clips of a category that has no row are never purged.
    expected.push_back({"no category row", addClip(9999, kOld), true});

    for (const Expect& e : expected)
        ASSERT_TRUE(derivedSearchText(store, e.clip)) << e.label << " search text of clip " << e.clip;
    {
        SearchIndexer indexer(store);
        indexer.start();
        indexer.finish();
    }
    ASSERT_EQ(checkSearchTable(store), SearchTableState::InStep);

    const PurgeReport report = purgeCategories(store, kNow, kLocale);

    // Kept clips keep their search text, deleted ones lose theirs in the
    // same transaction, and the marker stays in step: the next start walks
    // nothing.
    for (const Expect& e : expected)
        EXPECT_EQ(bool(derivedSearchText(store, e.clip)), e.kept) << e.label << " search text of clip " << e.clip;
    EXPECT_EQ(findClipsByText(store, "dat").size(), qsizetype(std::count_if(expected.begin(), expected.end(),
                                                                            [](const Expect& e) { return e.kept; })));
    EXPECT_EQ(checkSearchTable(store), SearchTableState::InStep);
    int deleted = 0;
    for (const Expect& e : expected) {
        EXPECT_EQ(count("SELECT count(*) FROM CLIPDATA WHERE ROWID = ?", {e.clip}), e.kept ? 1 : 0)
            << e.label << " clip " << e.clip;
        // Content goes with its clip and stays with it.
        EXPECT_EQ(count("SELECT count(*) FROM BLOBS WHERE ClipID = ?", {e.clip}), e.kept ? 1 : 0)
            << e.label << " content of clip " << e.clip;
        deleted += e.kept ? 0 : 1;
    }
    EXPECT_EQ(report.byAge + report.byCount, deleted);
    EXPECT_EQ(report.byCount, 5); // three of L00002, two of L00000
}

INSTANTIATE_TEST_SUITE_P(PurgeTest, EveryRuleForm, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "WithSortKeys" : "WithoutSortKeys"; });

// Another program's writes leave the sort keys stale: a clip it added with an
// old date, and a recent clip it back-dated, still go.
TEST_F(PurgeTest, ClipsAnotherProgramWroteGoByTheirDates)
{
    const qint64 cat = addCategory("D00002");
    const qint64 recent = addClip(cat, at(0, 8));
    const qint64 backdated = addClip(cat, at(0, 9));
    {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath().toUtf8().constData(), &other), SQLITE_OK);
        const QByteArray sql = QStringLiteral("INSERT INTO CLIPDATA (CatID, Name, Size, Date, Type) "
                                              "VALUES (%1, 'theirs', 1, '%2', 'Text'); "
                                              "UPDATE CLIPDATA SET Date = '%3' WHERE ROWID = %4;")
                                   .arg(cat)
                                   .arg(at(10, 12), at(30, 12))
                                   .arg(backdated)
                                   .toUtf8();
        ASSERT_EQ(sqlite3_exec(other, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
        sqlite3_close(other);
    }
    const PurgeReport report = purgeCategories(store, kNow, kLocale);
    EXPECT_EQ(report.byAge, 2);
    EXPECT_EQ(count("SELECT group_concat(ROWID) FROM CLIPDATA"), recent);
}

// An age rule on a long history parses the old rows, not the category.
TEST_F(PurgeTest, AnAgePurgeReadsTheOldDaysNotTheWholeCategory)
{
    // The dates' keys are read in the program's locale, the one they are
    // written in.
    const cbtest::DefaultLocaleScope locale{kLocale};
    store.close();
    store.open(dbPath());
    upgradeDatabase(store);
    const qint64 cat = addCategory("D00030");
    {
        // Rows of some size, as a history of real names and windows has.
        const QString name(400, QLatin1Char('n'));
        ClipStore::Transaction tx(store);
        for (int i = 0; i < 4000; ++i)
            addClip(cat, at(i % 20, 12), name);
        tx.commit();
    }
    // The start of an earlier session: nothing old yet.
    EXPECT_EQ(purgeCategories(store, kNow, kLocale).byAge, 0);
    addClip(cat, at(40, 12));
    store.close();
    // A fresh connection counts its page reads from the file.
    store.open(dbPath());
    upgradeDatabase(store);
    const qint64 pages = count("PRAGMA page_count");
    int misses = 0, high = 0;
    sqlite3_db_status(store.handle(), SQLITE_DBSTATUS_CACHE_MISS, &misses, &high, 1);
    EXPECT_EQ(purgeCategories(store, kNow, kLocale).byAge, 1);
    sqlite3_db_status(store.handle(), SQLITE_DBSTATUS_CACHE_MISS, &misses, &high, 0);
    EXPECT_LT(misses, pages / 10) << "of " << pages << " pages";
}

TEST_F(PurgeTest, ContentRowsWithoutAClipRowGo)
{
    const qint64 cat = addCategory("N00000");
    const qint64 kept = addClip(cat, kOld);
    // Left behind by a delete of older files that was cut short.
    writeClipBlob(store, "orphan", kept + 100);
    writeClipBlob(store, "orphan", kept + 101);
    store.exec("INSERT INTO BLOBS (ClipID, ITEM) VALUES (NULL, x'00')");

    const PurgeReport report = purgeCategories(store, kNow, kLocale);
    EXPECT_EQ(report.orphanContents, 2);
    EXPECT_EQ(readClipBlob(store, kept), QByteArray("data"));
    EXPECT_EQ(count("SELECT count(*) FROM BLOBS WHERE ClipID > ?", {kept}), 0);

    // A second purge has nothing left to do.
    const PurgeReport again = purgeCategories(store, kNow, kLocale);
    EXPECT_EQ(again.byAge + again.byCount + again.orphanContents, 0);
}

// A clip row deleted by another program leaves its content and its derived
// search row; the orphan pass removes both, whether the file is checked in
// full or only its noted clips are.
TEST_F(PurgeTest, DerivedRowsOfClipsDeletedElsewhereGo)
{
    const qint64 cat = addCategory("N00000");
    for (const bool fullCheck : {true, false}) {
        SCOPED_TRACE(fullCheck ? "full check" : "noted clips");
        purgeCategories(store, kNow, kLocale); // the file's full check
        const qint64 kept = addClip(cat, kOld);
        const qint64 gone = addClip(cat, kOld);
        store.exec("DELETE FROM CLIPDATA WHERE ROWID = ?", {gone});
        if (fullCheck)
            store.exec("INSERT OR IGNORE INTO CLIPCHANGES (ClipID) VALUES (0)");
        ASSERT_TRUE(derivedSearchText(store, gone));

        const PurgeReport report = purgeCategories(store, kNow, kLocale);
        EXPECT_EQ(report.orphanContents, 1);
        EXPECT_FALSE(derivedSearchText(store, gone));
        EXPECT_TRUE(derivedSearchText(store, kept));
        EXPECT_EQ(findClipsByText(store, "data").size(), count("SELECT count(*) FROM CLIPDATA"));
    }
}

TEST_F(PurgeTest, AFailingDeleteLeavesEveryClipInPlace)
{
    const qint64 aged = addCategory("D00000");
    const qint64 latest = addCategory("L00000");
    addClip(aged, at(5, 1));
    addClip(latest, at(0, 1));
    // A trigger that refuses deletes of the second category's rows.
    store.exec("CREATE TRIGGER refuse BEFORE DELETE ON CLIPDATA WHEN old.CatID = " + QString::number(latest) +
               " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(purgeCategories(store, kNow, kLocale), SqlError);
    EXPECT_EQ(count("SELECT count(*) FROM CLIPDATA"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM BLOBS"), 2);
}

TEST(PurgeOptionsText, ReadAndWrite)
{
    struct R {
        const char* text;
        char mode;
        qint64 count;
        bool valid;
    } reads[] = {
        {"N00000", 'N', 0, true}, {"D00030", 'D', 30, true}, {"L00100", 'L', 100, true},
        {"", 'N', 0, true},       {"D", 'D', 0, false},      {"Dabc", 'D', 0, false},
        {"L999999", 'L', 999999, true}, {"D 0001", 'D', 0, false}, {"D+0001", 'D', 0, false},
    };
    for (const R& r : reads) {
        const PurgeOptions p = parsePurgeOptions(r.text);
        EXPECT_EQ(p.mode, QLatin1Char(r.mode)) << r.text;
        EXPECT_EQ(p.countValid, r.valid) << r.text;
        if (r.valid)
            EXPECT_EQ(p.count, r.count) << r.text;
    }
    EXPECT_FALSE(parsePurgeOptions("D" + QString(1023, '7')).countValid);

    EXPECT_EQ(formatPurgeOptions('D', QString("7")), "D00007");
    EXPECT_EQ(formatPurgeOptions('L', QString("123456")), "L12345");
    EXPECT_EQ(formatPurgeOptions('D', QString("")), "D00000");
    EXPECT_EQ(formatPurgeOptions('L', qint64(100)), "L00100");
    EXPECT_EQ(formatPurgeOptions('D', qint64(12345)), "D12345");
}
