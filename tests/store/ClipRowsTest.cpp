// Clip rows and their content stay paired: insert, read, replace, delete,
// and failures half-way leave no half clip.
#include "StoreTestSupport.h"

#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/SchemaUpgrade.h"

using namespace cb;

class ClipRows : public storetest::TempFolder {
protected:
    void SetUp() override
    {
        store.open(dbPath());
        upgradeDatabase(store);
    }
    static ClipRecord record(qint64 cat, const QString& name)
    {
        ClipRecord r;
        r.catId = cat;
        r.name = name;
        r.size = 3;
        r.date = "12/16/2026 10:34:05 AM";
        r.window = "xterm";
        r.type = "Text";
        return r;
    }
    qint64 count(const char* sql) { return store.scalar(sql).toLongLong(); }
    ClipStore store;
};

TEST_F(ClipRows, InsertedClipReadsBackWithItsContent)
{
    ClipRecord r = record(2, "O'Brien \"Notes\"\r\nline");
    r.url = "http://example.org/?a=1&b='2'";
    r.notes = "Notes";
    const qint64 id = insertClip(store, r, QByteArray("abc"));
    EXPECT_GT(id, 0);

    const auto back = readClip(store, id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rowId, id);
    EXPECT_EQ(back->catId, 2);
    EXPECT_EQ(back->name, r.name);
    EXPECT_EQ(back->size, 3);
    EXPECT_EQ(back->date, r.date);
    EXPECT_EQ(back->window, "xterm");
    EXPECT_EQ(back->clipType(), ClipType::Text);
    EXPECT_EQ(back->url, r.url);
    EXPECT_EQ(back->notes, "Notes");
    EXPECT_EQ(back->hotkeyChars, "");
    EXPECT_FALSE(back->hotkeyActionSet);
    EXPECT_EQ(readClipBlob(store, id), QByteArray("abc"));
    // Columns not given at insertion are NULL, as the older program left them.
    EXPECT_EQ(store.scalar("SELECT count(*) FROM CLIPDATA WHERE BlobFile IS NULL AND HotkeyChars IS NULL AND "
                           "HotkeyAction IS NULL").toLongLong(), 1);
    EXPECT_FALSE(readClip(store, id + 100));
    EXPECT_TRUE(readClipBlob(store, id + 100).isEmpty());
}

TEST_F(ClipRows, ContentOfEverySizeSurvivesIncrementalWrites)
{
    for (qsizetype size : {qsizetype(0), qsizetype(1), qsizetype(1 << 20), qsizetype(5 * (1 << 20) + 17)}) {
        QByteArray content(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            content[i] = char((i * 131 + size) & 0xFF);
        const qint64 id = insertClip(store, record(2, "sized"), content);
        EXPECT_EQ(readClipBlob(store, id), content) << size;
        EXPECT_EQ(store.scalar("SELECT length(ITEM) FROM BLOBS WHERE ClipID = ?", {id}).toLongLong(), size);
    }
}

TEST_F(ClipRows, ReplaceKeepsOneContentRowAndUpdatesSizeAndType)
{
    const qint64 id = insertClip(store, record(2, "files"), "/a\r\n");
    replaceClipContent(store, id, "{\\rtf1 edited}", 14);
    EXPECT_EQ(readClipBlob(store, id), QByteArray("{\\rtf1 edited}"));
    EXPECT_EQ(readClip(store, id)->size, 14);
    EXPECT_EQ(readClip(store, id)->type, "Text");
    replaceClipContent(store, id, "x", 1, "Drop Files");
    EXPECT_EQ(readClip(store, id)->type, "Drop Files");
    EXPECT_EQ(store.scalar("SELECT count(*) FROM BLOBS WHERE ClipID = ?", {id}).toLongLong(), 1);
}

TEST_F(ClipRows, DeleteRemovesRowAndEveryContentRow)
{
    const qint64 keep = insertClip(store, record(2, "keep"), "k");
    const qint64 gone = insertClip(store, record(2, "gone"), "g");
    writeClipBlob(store, "extra", gone); // a stray second row from older data
    deleteClip(store, gone);
    EXPECT_FALSE(readClip(store, gone));
    EXPECT_EQ(count("SELECT count(*) FROM BLOBS"), 1);
    EXPECT_EQ(readClipBlob(store, keep), QByteArray("k"));
}

TEST_F(ClipRows, CategoryListIsNewestFirstWithoutContent)
{
    const qint64 a = insertClip(store, record(2, "a"), "1");
    const qint64 other = insertClip(store, record(3, "other"), "2");
    const qint64 b = insertClip(store, record(2, "b"), "3");
    Q_UNUSED(other);
    const QList<ClipRecord> list = clipsInCategory(store, 2);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].rowId, b);
    EXPECT_EQ(list[1].rowId, a);
    EXPECT_TRUE(clipsInCategory(store, 99).isEmpty());
}

TEST_F(ClipRows, AFailedWriteLeavesNoHalfClip)
{
    const qint64 existing = insertClip(store, record(2, "existing"), "old");
    store.exec("CREATE TRIGGER refuse_blob BEFORE INSERT ON BLOBS BEGIN SELECT RAISE(ABORT, 'disk refused'); END");

    try {
        insertClip(store, record(2, "new"), "content");
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_EQ(e.text(), "SQLite Error 19 - disk refused");
    }
    EXPECT_EQ(count("SELECT count(*) FROM CLIPDATA"), 1);

    EXPECT_THROW(replaceClipContent(store, existing, "new", 3, "RTF"), SqlError);
    EXPECT_EQ(readClipBlob(store, existing), QByteArray("old"));
    EXPECT_EQ(readClip(store, existing)->type, "Text");

    store.exec("DROP TRIGGER refuse_blob");
    store.exec("CREATE TRIGGER refuse_delete BEFORE DELETE ON CLIPDATA BEGIN SELECT RAISE(ABORT, 'locked'); END");
    EXPECT_THROW(deleteClip(store, existing), SqlError);
    EXPECT_EQ(readClipBlob(store, existing), QByteArray("old"));

    // The connection is usable afterwards.
    store.exec("DROP TRIGGER refuse_delete");
    deleteClip(store, existing);
    EXPECT_EQ(count("SELECT count(*) FROM CLIPDATA"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM BLOBS"), 0);
}
