// The derived search text: kept in step by every content change, rebuilt when
// missing, stale or damaged, and searched with the same results as decoding
// every clip and comparing.
#include "StoreTestSupport.h"

#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/SchemaUpgrade.h"
#include "store/SearchIndexer.h"
#include "store/SearchText.h"

#include <QImage>
#include <QRandomGenerator>

using namespace cb;

namespace {

QByteArray rtfOf(const QString& text, bool bold = false)
{
    TextBuffer b;
    b.setRich(true);
    QFont f("Arial", 10);
    f.setBold(bold);
    b.setPlainText(text, f);
    return b.saveContent();
}

QByteArray bmpOf(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(0x41, 0x42, 0x43)); // "ABC" bytes in the pixels
    PictureBuffer p;
    p.setBitmap(img);
    return p.toBmp();
}

} // namespace

class SearchText : public storetest::TempFolder {
protected:
    void SetUp() override
    {
        store.open(dbPath());
        upgradeDatabase(store);
    }
    qint64 add(const QString& type, const QByteArray& content, qint64 cat = 2)
    {
        ClipRecord r;
        r.catId = cat;
        r.name = "clip";
        r.size = content.size();
        r.date = "12/16/2026 10:34:05 AM";
        r.type = type;
        return insertClip(store, r, content);
    }
    // The derived row: its text, or nullopt when there is none.
    std::optional<QString> derived(qint64 id) { return derivedSearchText(store, id); }
    qint64 rows() { return store.scalar("SELECT count(*) FROM SEARCHTEXT").toLongLong(); }
    // Decode every clip and compare, as the per-clip search does.
    QList<qint64> bruteForce(const QString& needle, std::optional<qint64> cat = std::nullopt)
    {
        QList<qint64> out;
        const QString up = needle.toUpper();
        if (up.isEmpty())
            return out;
        Query q = store.query("SELECT ROWID, Type, CatID FROM CLIPDATA ORDER BY ROWID");
        while (q.next()) {
            if (cat && q.int64(2) != *cat)
                continue;
            const ClipType t = clipTypeFromName(q.text(1));
            if (isPicture(t))
                continue;
            TextBuffer b;
            b.loadContent(readClipBlob(store, q.int64(0)));
            if (b.plainText().toUpper().contains(up))
                out.append(q.int64(0));
        }
        return out;
    }
    ClipStore store;
};

TEST_F(SearchText, FollowsEveryContentChange)
{
    // Every change below keeps the start-up marker in step too, so the next
    // start walks nothing.
    {
        SearchIndexer indexer(store);
        indexer.start();
        indexer.finish();
    }
    const qint64 a = add("RTF", rtfOf("Alpha beta", true));
    const qint64 b = add("Text", QByteArray("plain gamma"), 7);
    const qint64 c = add("Bitmap", bmpOf(4, 4), 7);
    EXPECT_EQ(derived(a), QString("ALPHA BETA"));
    EXPECT_EQ(derived(b), QString("PLAIN GAMMA"));
    EXPECT_EQ(derived(c), QString()); // a picture has a row, with no text

    struct Step {
        const char* what;
        std::function<void()> change;
        std::function<void()> check;
    };
    const QList<Step> steps = {
        {"editor save replaces the text",
         [&] { replaceClipContent(store, a, rtfOf("Delta"), 10, "RTF"); },
         [&] { EXPECT_EQ(derived(a), QString("DELTA")); }},
        {"a save that empties the clip",
         [&] { replaceClipContent(store, a, QByteArray(), 0); },
         [&] { EXPECT_EQ(derived(a), QString()); }},
        {"given plain text is used as it is",
         [&] {
             const QString plain = "Epsilon";
             replaceClipContent(store, a, rtfOf("Epsilon"), 10, {}, &plain);
         },
         [&] { EXPECT_EQ(derived(a), QString("EPSILON")); }},
        {"delete removes the row",
         [&] { deleteClip(store, a); },
         [&] { EXPECT_FALSE(derived(a)); }},
        {"emptying a category removes its rows",
         [&] { deleteClipsInCategory(store, 7); },
         [&] {
             EXPECT_FALSE(derived(b));
             EXPECT_FALSE(derived(c));
         }},
    };
    EXPECT_EQ(checkSearchTable(store), SearchTableState::InStep);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        s.check();
        EXPECT_EQ(checkSearchTable(store), SearchTableState::InStep);
    }
    EXPECT_EQ(rows(), 0);
}

// A table left damaged or out of step by another program, a crash or a
// broken disk is found at start from a few reads, rebuilt, and searched
// with exactly the results of decoding every clip.
TEST_F(SearchText, StartFindsADamagedOrOutOfStepTableAndRebuildsIt)
{
    struct Fixture {
        const char* what;
        std::function<void(ClipStore&, qint64 newest)> harm;
        SearchTableState found;
    };
    auto raw = [](ClipStore& st, const char* sql) { st.exec(QString::fromUtf8(sql)); };
    const QList<Fixture> fixtures = {
        {"a clip added elsewhere",
         [](ClipStore& st, qint64) {
             st.exec("INSERT INTO CLIPDATA (CatID, Name, Size, Date, Type) VALUES (2, 'x', 9, '', 'Text')");
             st.exec("INSERT INTO BLOBS (ClipID, ITEM) VALUES (?, ?)",
                     {st.lastInsertRowId(), QByteArray("zebra added elsewhere")});
         },
         SearchTableState::Pending},
        {"content rewritten elsewhere",
         [](ClipStore& st, qint64 newest) {
             st.exec("DELETE FROM BLOBS WHERE ClipID = ?", {newest});
             st.exec("INSERT INTO BLOBS (ClipID, ITEM) VALUES (?, ?)", {newest, QByteArray("zebra rewritten")});
         },
         SearchTableState::Pending},
        {"the newest clip deleted elsewhere",
         [](ClipStore& st, qint64 newest) {
             st.exec("DELETE FROM BLOBS WHERE ClipID = ?", {newest});
             st.exec("DELETE FROM CLIPDATA WHERE ROWID = ?", {newest});
         },
         SearchTableState::Pending},
        {"the two newest clips replaced elsewhere by two of equal length and first bytes",
         [](ClipStore& st, qint64 newest) {
             for (qint64 id : {newest - 1, newest}) {
                 st.exec("DELETE FROM BLOBS WHERE ClipID = ?", {id});
                 st.exec("DELETE FROM CLIPDATA WHERE ROWID = ?", {id});
             }
             st.exec("INSERT INTO CLIPDATA (ROWID, CatID, Name, Size, Date, Type) VALUES (?, 2, 'x', 3, '', 'Bitmap')",
                     {newest - 1});
             st.exec("INSERT INTO BLOBS (ClipID, ITEM) VALUES (?, ?)", {newest - 1, bmpOf(3, 3)});
             st.exec("INSERT INTO CLIPDATA (ROWID, CatID, Name, Size, Date, Type) VALUES (?, 2, 'x', 50, '', 'Text')",
                     {newest});
             st.exec("INSERT INTO BLOBS (ClipID, ITEM) VALUES (?, ?)",
                     {newest, QByteArray("quiet zebra at the crossing, waiting for the night")});
         },
         SearchTableState::Pending},
        {"the noting triggers dropped with a table rebuilt elsewhere",
         [=](ClipStore& st, qint64) {
             raw(st, "CREATE TABLE B2 AS SELECT * FROM BLOBS");
             raw(st, "DROP TABLE BLOBS");
             raw(st, "ALTER TABLE B2 RENAME TO BLOBS");
         },
         SearchTableState::OutOfStep},
        {"a file from a build without the marker",
         [=](ClipStore& st, qint64) { raw(st, "DELETE FROM SEARCHMARK"); }, SearchTableState::OutOfStep},
        {"a derived row deleted behind our back",
         [](ClipStore& st, qint64 newest) { st.exec("DELETE FROM SEARCHTEXT WHERE ClipID = ?", {newest}); },
         SearchTableState::Damaged},
        {"index storage wiped",
         [=](ClipStore& st, qint64) {
             raw(st, "DELETE FROM SEARCHGRAMS_data");
             raw(st, "DELETE FROM SEARCHGRAMS_idx");
         },
         SearchTableState::Damaged},
        {"structure record garbled",
         [=](ClipStore& st, qint64) { raw(st, "UPDATE SEARCHGRAMS_data SET block = x'ffffffff' WHERE id = 10"); },
         SearchTableState::Damaged},
        {"row count record garbled",
         [=](ClipStore& st, qint64) { raw(st, "UPDATE SEARCHGRAMS_data SET block = x'05' WHERE id = 1"); },
         SearchTableState::Damaged},
        {"an indexed row forgotten behind our back",
         [](ClipStore& st, qint64 newest) {
             st.exec("INSERT INTO SEARCHGRAMS (SEARCHGRAMS, rowid, Body) VALUES ('delete', ?, ?)",
                     {newest, QString("QUIET ZEBRA AT THE CROSSING, WAITING FOR THE LIGHT")});
         },
         SearchTableState::Damaged},
        {"a part of the table dropped",
         [=](ClipStore& st, qint64) { raw(st, "DROP TABLE SEARCHGRAMS_idx"); }, SearchTableState::Damaged},
    };
    int n = 0;
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.what);
        ClipStore st;
        const QString path = file(QStringLiteral("case%1.db3").arg(++n));
        st.open(path);
        upgradeDatabase(st);
        auto put = [&](const QString& type, const QByteArray& content) {
            ClipRecord r;
            r.catId = 2;
            r.name = "clip";
            r.size = content.size();
            r.date = "12/16/2026 10:34:05 AM";
            r.type = type;
            return insertClip(st, r, content);
        };
        put("Text", QByteArray("zebra crossing"));
        put("RTF", rtfOf(QString::fromUtf8("Зебра и 斑马")));
        put("Bitmap", bmpOf(3, 3));
        const qint64 newest = put("Text", QByteArray("quiet zebra at the crossing, waiting for the light"));
        {
            SearchIndexer first(st);
            first.start();
            first.finish();
        }
        ASSERT_EQ(checkSearchTable(st), SearchTableState::InStep);
        // In step: nothing to walk, complete as soon as started.
        SearchIndexer again(st);
        again.start();
        EXPECT_TRUE(again.isComplete());

        f.harm(st, newest);
        st.close();
        st.open(path);
        EXPECT_EQ(checkSearchTable(st), f.found);
        upgradeDatabase(st);
        // Our own writes before the indexer runs (a purge, a capture) do not
        // hide the harm: the marker went at open. (Noted clips stay noted
        // unless our write makes that very clip's row again.)
        put("Text", QByteArray("captured at start"));
        if (f.found != SearchTableState::Pending)
            EXPECT_NE(checkSearchTable(st), SearchTableState::InStep);

        SearchIndexer indexer(st);
        EXPECT_NO_THROW(indexer.start());
        EXPECT_NO_THROW(indexer.finish());
        EXPECT_EQ(checkSearchTable(st), SearchTableState::InStep);
        for (const QString& needle : QStringList{"zebra", "ZE", "a", QString::fromUtf8("斑"), QString::fromUtf8("зебр"),
                                     QString("rewritten"), QString("elsewhere"), QString("night"),
                                     QString("at start")}) {
            SCOPED_TRACE(needle.toStdString());
            QList<qint64> expected;
            Query q = st.query("SELECT ROWID, Type FROM CLIPDATA ORDER BY ROWID");
            while (q.next()) {
                if (isPicture(clipTypeFromName(q.text(1))))
                    continue;
                TextBuffer b;
                b.loadContent(readClipBlob(st, q.int64(0)));
                if (b.plainText().toUpper().contains(needle.toUpper()))
                    expected.append(q.int64(0));
            }
            EXPECT_EQ(findClipsByText(st, needle), expected);
        }
    }
}

TEST_F(SearchText, FailedContentWriteLeavesTheOldDerivedText)
{
    const qint64 a = add("Text", QByteArray("original words"));
    // A trigger makes the row update fail after the content was replaced.
    store.exec("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON CLIPDATA BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(replaceClipContent(store, a, QByteArray("new words"), 9), SqlError);
    EXPECT_EQ(readClipBlob(store, a), QByteArray("original words"));
    EXPECT_EQ(derived(a), QString("ORIGINAL WORDS"));
}

TEST_F(SearchText, SearchEqualsDecodingEveryClip)
{
    QList<QString> texts = {
        "The quick brown fox jumps over the lazy dog",
        "Привет, мир! Съешь же ещё этих мягких французских булок",
        "東京都の天気は晴れ、明日は雨でしょう",
        "MiXeD cAsE and ÄÖÜ umlauts straße",
        "quotes \"double\" and 'single', 100% _under_ back\\slash",
        "שלום עולם right to left",
        "line one\nline two\n  indented three",
    };
    for (int i = 0; i < texts.size(); ++i) {
        add(i % 2 ? "RTF" : "Text", i % 2 ? rtfOf(texts[i], i % 3 == 0) : texts[i].toUtf8(), 2 + i % 2);
    }
    add("Drop Files", dropFilesText({"/home/user/Report 2026.pdf", "/tmp/fox.txt"}).toUtf8());
    add("Bitmap", bmpOf(8, 8));
    add("Metafile", QByteArray("\x01\x00\x00\x00 ABC fox", 12));
    add("Text", QByteArray()); // empty content

    QList<QString> needles = {"fox", "FOX", "мир", "МИР", "天気", "雨", "ä", "SS", "%", "_", "\\", "\"", "'",
                              "abc", "a_c", "%fox%", "\"double\"", "עולם", "e\nl", " ", "zzz", "pdf", ".PDF"};
    // Substrings of 1, 2, 3 and 12 characters from the texts, some flipped in case.
    QRandomGenerator rng(42);
    for (const QString& t : texts) {
        for (int len : {1, 2, 3, 12}) {
            for (int k = 0; k < 4 && t.size() >= len; ++k) {
                QString n = t.mid(int(rng.bounded(t.size() - len + 1)), len);
                needles.append(k % 2 ? n.toLower() : n);
            }
        }
    }
    for (const QString& n : needles) {
        SCOPED_TRACE(n.toStdString());
        EXPECT_EQ(findClipsByText(store, n), bruteForce(n));
        EXPECT_EQ(findClipsByText(store, n, 3), bruteForce(n, 3));
    }
}

TEST_F(SearchText, AwkwardNeedlesNeverFailAndFindWhatIsThere)
{
    const qint64 a = add("Text", QByteArray("a\"b'c%d_e\\f OR NEAR(x y) AND * ^col: -z"));
    const QString longText = QString("0123456789").repeated(1000);
    const qint64 b = add("Text", longText.toUtf8());
    struct Case {
        QString needle;
        QList<qint64> expected;
    };
    const QList<Case> cases = {
        {"\"b'", {a}},
        {"%d_", {a}},
        {"e\\f", {a}},
        {"OR NEAR(x", {a}},
        {"* ^col: -", {a}},
        {"\"", {a}},
        {"\"\"", {}},
        {QString::fromUtf16(u"a\0b", 3), {}}, // NUL never matches
        {QString(1, QChar(0)), {}},
        {"", {}},                          // a search for nothing finds nothing
        {longText, {b}},                   // 10,000 characters
        {longText + "x", {}},
        {QString::fromUtf8("\u202Eabc"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.needle.left(20).toStdString());
        EXPECT_EQ(findClipsByText(store, c.needle), c.expected);
    }
}

TEST_F(SearchText, IndexerBuildsAMissingTableAndMendsStaleRows)
{
    const qint64 a = add("Text", QByteArray("first clip"));
    const qint64 b = add("RTF", rtfOf("second clip"));
    const qint64 p = add("Bitmap", bmpOf(2, 2));
    dropSearchTable(store);
    // Another program rewrites a's content and removes b, leaving no trace in
    // a derived table it does not know.
    store.close();
    storetest::rawScript(dbPath(), "PRAGMA journal_mode=DELETE;");
    store.open(dbPath());
    upgradeDatabase(store);
    EXPECT_EQ(rows(), 0);

    SearchIndexer indexer(store);
    int lastPercent = -1;
    QObject::connect(&indexer, &SearchIndexer::progress, [&](int pc) { lastPercent = pc; });
    indexer.start();
    EXPECT_FALSE(indexer.isComplete());
    indexer.finish();
    EXPECT_TRUE(indexer.isComplete());
    EXPECT_EQ(lastPercent, 100);
    EXPECT_EQ(derived(a), QString("FIRST CLIP"));
    EXPECT_EQ(derived(b), QString("SECOND CLIP"));
    EXPECT_EQ(derived(p), QString());

    // Out of step: content replaced behind our back (new BLOBS row), a clip
    // gone without its derived row, a derived row missing.
    store.exec("DELETE FROM BLOBS WHERE ClipID = ?", {a});
    store.exec("INSERT INTO BLOBS (ClipID, ITEM) VALUES (?, ?)", {a, QByteArray("rewritten elsewhere")});
    store.exec("DELETE FROM BLOBS WHERE ClipID = ?", {b});
    store.exec("DELETE FROM CLIPDATA WHERE ROWID = ?", {b});
    store.exec("DELETE FROM SEARCHTEXT WHERE ClipID = ?", {p});
    indexer.start();
    indexer.finish();
    EXPECT_EQ(derived(a), QString("REWRITTEN ELSEWHERE"));
    EXPECT_FALSE(derived(b));
    EXPECT_EQ(derived(p), QString());
    EXPECT_EQ(findClipsByText(store, "elsewhere"), QList<qint64>{a});
}

TEST_F(SearchText, DamagedTableNeverStopsAClipAndIsRebuilt)
{
    const qint64 a = add("Text", QByteArray("kept safe"));
    // Wreck the index's storage.
    store.exec("DELETE FROM SEARCHGRAMS_data");
    store.exec("DELETE FROM SEARCHGRAMS_idx");
    // Storing and deleting clips still works.
    qint64 b = 0;
    EXPECT_NO_THROW(b = add("Text", QByteArray("stored anyway")));
    EXPECT_EQ(readClipBlob(store, b), QByteArray("stored anyway"));
    EXPECT_NO_THROW(deleteClip(store, a));
    EXPECT_FALSE(readClip(store, a));
    // Searching a damaged table finds nothing rather than failing.
    EXPECT_NO_THROW(findClipsByText(store, "anyway"));

    SearchIndexer indexer(store);
    indexer.start();
    indexer.finish();
    EXPECT_EQ(findClipsByText(store, "anyway"), QList<qint64>{b});
    EXPECT_EQ(findClipsByText(store, "safe"), QList<qint64>{});
}

TEST_F(SearchText, WithoutTheTableClipsAreStillStored)
{
    store.exec("DROP TABLE SEARCHGRAMS");
    qint64 a = 0;
    EXPECT_NO_THROW(a = add("Text", QByteArray("no table")));
    EXPECT_EQ(readClipBlob(store, a), QByteArray("no table"));
    EXPECT_NO_THROW(replaceClipContent(store, a, QByteArray("still none"), 10));
    EXPECT_NO_THROW(deleteClip(store, a));
    EXPECT_TRUE(findClipsByText(store, "none").isEmpty());
}


// A file of the earlier layout (one full-text table holding the text, its own
// marker) opens, loses those tables once, gets the new ones filled in slices
// with progress, and searches as before; the next start walks nothing.
TEST_F(SearchText, EarlierLayoutIsReplacedOnceWithProgress)
{
    const qint64 a = add("Text", QByteArray("earlier layout words"));
    const qint64 b = add("RTF", rtfOf(QString::fromUtf8("Зебра и 斑马 earlier")));
    add("Bitmap", bmpOf(2, 2));
    // Back to what the earlier build left: its tables, none of ours.
    dropSearchTable(store);
    QStringList triggers;
    for (Query q = store.query("SELECT name FROM sqlite_master WHERE name LIKE 'SEARCHPENDING_%'"); q.next();)
        triggers << q.text(0);
    ASSERT_EQ(triggers.size(), 6);
    for (const QString& t : triggers)
        store.exec("DROP TRIGGER " + t);
    store.exec("DROP TABLE SEARCHMARK");
    store.exec("DROP TABLE SEARCHPENDING");
    store.exec("CREATE VIRTUAL TABLE CLIPTEXT USING fts5(Body, BlobID UNINDEXED, tokenize='trigram case_sensitive 1')");
    store.exec("CREATE TABLE SEARCHSTATE (ID INTEGER PRIMARY KEY, Rows INTEGER, LastClip INTEGER, LastBlob INTEGER, "
               "LastMark TEXT)");
    store.exec("INSERT INTO CLIPTEXT (rowid, Body, BlobID) VALUES (?, 'EARLIER LAYOUT WORDS', 1)", {a});
    store.exec("INSERT INTO SEARCHSTATE VALUES (1, 1, 3, 3, '')");
    store.close();

    store.open(dbPath());
    upgradeDatabase(store);
    EXPECT_TRUE(store.scalar("SELECT 1 FROM sqlite_master WHERE name IN ('CLIPTEXT', 'SEARCHSTATE')").isNull());
    EXPECT_EQ(checkSearchTable(store), SearchTableState::OutOfStep);
    SearchIndexer indexer(store);
    QList<int> percents;
    QObject::connect(&indexer, &SearchIndexer::progress, [&](int pc) { percents.append(pc); });
    indexer.start();
    EXPECT_FALSE(indexer.isComplete());
    indexer.finish();
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_EQ(percents.last(), 100);
    for (const QString& n : QStringList{"earlier", "e", "斑", "ЗЕБ", "layout words"})
        EXPECT_EQ(findClipsByText(store, n), bruteForce(n)) << n.toStdString();
    EXPECT_EQ(findClipsByText(store, "earlier"), (QList<qint64>{a, b}));
    store.close();

    store.open(dbPath());
    upgradeDatabase(store);
    SearchIndexer again(store);
    again.start();
    EXPECT_TRUE(again.isComplete());
}
