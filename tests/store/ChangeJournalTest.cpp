// The change journal kept by triggers in the file: what it notes for writers
// that know nothing of it, and the start-up purge of content left without
// its clip, which then reads the noted clips only, not the history.
#include "StoreTestSupport.h"

#include "store/ChangeJournal.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/Purge.h"
#include "store/SchemaUpgrade.h"
#include "store/SearchIndexer.h"

#include <QDateTime>
#include <QLocale>

using namespace cb;

namespace {

class ChangeJournal : public storetest::TempFolder {
protected:
    void SetUp() override
    {
        store.open(dbPath());
        upgradeDatabase(store);
        start();
    }
    qint64 add(const QByteArray& text, qint64 cat = 2)
    {
        ClipRecord r;
        r.catId = cat;
        r.name = "clip";
        r.size = text.size();
        r.date = "12/16/2026 10:34:05 AM";
        r.type = "Text";
        return insertClip(store, r, text);
    }
    // What a start does to the file: the purge, then the search check.
    PurgeReport start()
    {
        const PurgeReport report = purgeCategories(store, QDateTime::currentDateTime(), QLocale("en_US"));
        SearchIndexer indexer(store);
        indexer.start();
        indexer.finish();
        return report;
    }
    qint64 count(const QString& sql, const QVariantList& params = {})
    {
        return store.scalar(sql, params).toLongLong();
    }
    ClipStore store;
};

} // namespace

TEST_F(ChangeJournal, NotesWhatCanLeaveContentBehindAndThePurgeClearsIt)
{
    EXPECT_FALSE(changeJournalInDoubt(store));
    const qint64 a = add("first"), b = add("second"), c = add("third");
    EXPECT_EQ(changedClips(store, 0, 10), (QList<qint64>{a, b, c})); // their content
    deleteClip(store, b);
    start();
    EXPECT_TRUE(changedClips(store, 0, 10).isEmpty());

    // A program that knows nothing of the journal.
    store.exec("INSERT INTO BLOBS (ClipID, ITEM) VALUES (NULL, x'41')"); // belongs to no clip: not noted
    store.exec("UPDATE CLIPDATA SET CatID = 1, Name = 'moved' WHERE ROWID = ?", {a}); // not noted
    EXPECT_TRUE(changedClips(store, 0, 10).isEmpty());
    store.exec("DELETE FROM CLIPDATA WHERE ROWID = ?", {c}); // its content left behind
    store.exec("INSERT INTO BLOBS (ClipID, ITEM) VALUES (900, x'41')"); // content of no clip
    EXPECT_EQ(changedClips(store, 0, 10), (QList<qint64>{c, 900}));

    EXPECT_EQ(start().orphanContents, 2);
    EXPECT_EQ(count("SELECT count(*) FROM BLOBS WHERE ClipID IN (?, 900)", {c}), 0);
    EXPECT_EQ(readClipBlob(store, a), QByteArray("first"));
    EXPECT_EQ(count("SELECT count(*) FROM BLOBS WHERE ClipID IS NULL"), 1);
    EXPECT_TRUE(changedClips(store, 0, 10).isEmpty());
}

TEST_F(ChangeJournal, AFileWithoutItIsCheckedInFullOnce)
{
    const qint64 kept = add("kept");
    store.close();
    // Another program rebuilt the clip table (its triggers go with it) and
    // left content behind.
    storetest::rawScript(dbPath(),
                         "PRAGMA journal_mode=DELETE;"
                         "CREATE TABLE C2 AS SELECT * FROM CLIPDATA; DROP TABLE CLIPDATA;"
                         "CREATE TABLE CLIPDATA (ROWID INTEGER PRIMARY KEY,CatID INT64,Name TEXT,Size INTEGER,"
                         "Date TEXT,Window TEXT,Type TEXT,URL TEXT,BlobFile TEXT,Notes TEXT,HotkeyChars TEXT,"
                         "HotkeyAction INTEGER);"
                         "INSERT INTO CLIPDATA SELECT * FROM C2; DROP TABLE C2;"
                         "INSERT INTO BLOBS (ClipID, ITEM) VALUES (900, x'00');"
                         "DELETE FROM CLIPCHANGES;");
    store.open(dbPath());
    EXPECT_TRUE(changeJournalInDoubt(store));
    upgradeDatabase(store);
    EXPECT_TRUE(changeJournalInDoubt(store));
    EXPECT_EQ(start().orphanContents, 1);
    EXPECT_FALSE(changeJournalInDoubt(store));
    EXPECT_EQ(readClipBlob(store, kept), QByteArray("kept"));
    EXPECT_EQ(count("SELECT count(*) FROM BLOBS"), 1);
}

TEST_F(ChangeJournal, AStartReadsTheNotedClipsNotTheHistory)
{
    // Enough clips and content that reading them all takes thousands of pages.
    {
        ClipStore::Transaction tx(store);
        const QByteArray body(3000, 'x');
        for (int i = 0; i < 3000; ++i)
            add(body + QByteArray::number(i));
        tx.commit();
    }
    start();
    // A clip deleted elsewhere, leaving its content.
    const qint64 gone = 20;
    store.exec("DELETE FROM CLIPDATA WHERE ROWID = ?", {gone});
    store.close();

    // A fresh connection counts its page reads from the file.
    store.open(dbPath());
    const qint64 pages = count("PRAGMA page_count");
    ASSERT_GT(pages, 3000);
    int misses = 0, high = 0;
    sqlite3_db_status(store.handle(), SQLITE_DBSTATUS_CACHE_MISS, &misses, &high, 1);
    upgradeDatabase(store);
    EXPECT_EQ(start().orphanContents, 1);
    sqlite3_db_status(store.handle(), SQLITE_DBSTATUS_CACHE_MISS, &misses, &high, 0);
    EXPECT_LT(misses, 200) << "of " << pages << " pages";
    EXPECT_EQ(count("SELECT count(*) FROM BLOBS WHERE ClipID = ?", {gone}), 0);
}
