// A generated history (the scale benchmarks' and `make history`'s) is a
// sound database of our own format that the clip list shows in full.
#include "BrowseFixture.h"

#include "history/HistoryGenerator.h"

#include <QFile>
#include <QSet>

using namespace cb;
using browsetest::BrowseTest;

namespace {

// One history written once (it takes seconds), copied for each test.
class GeneratedHistoryTest : public BrowseTest {
protected:
    static inline std::unique_ptr<QTemporaryDir> written;
    static inline HistoryResult history;

    static void SetUpTestSuite()
    {
        written = std::make_unique<QTemporaryDir>();
        HistoryOptions options;
        options.clips = 2000;
        options.batch = 300; // several transactions, the last one partial
        qint64 lastDone = 0;
        int calls = 0;
        history = writeHistory(written->filePath(QStringLiteral("cuttlebox.db3")), options,
                               [&](qint64 done, qint64 total) {
                                   EXPECT_GT(done, lastDone);
                                   EXPECT_EQ(total, 2000);
                                   lastDone = done;
                                   ++calls;
                               });
        EXPECT_EQ(lastDone, 2000);
        EXPECT_EQ(calls, 7);
    }
    static void TearDownTestSuite() { written.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("cuttlebox.db3"));
        ASSERT_TRUE(QFile::copy(written->filePath(QStringLiteral("cuttlebox.db3")), path));
        BrowseTest::SetUp();
    }
};

} // namespace

TEST_F(GeneratedHistoryTest, WritesASoundFileWithEveryKindOfClip)
{
    EXPECT_EQ(history.clips, 2000);
    EXPECT_EQ(store.scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIPDATA"), 2000);
    // Every clip has its content, and no content is left without a clip.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIPDATA c WHERE NOT EXISTS "
                    "(SELECT 1 FROM BLOBS b WHERE b.ClipID=c.ROWID)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BLOBS b WHERE NOT EXISTS "
                    "(SELECT 1 FROM CLIPDATA c WHERE c.ROWID=b.ClipID)"), 0);

    for (const char* type : {"Text", "RTF", "Bitmap", "Drop Files"})
        EXPECT_GT(count("SELECT COUNT(*) FROM CLIPDATA WHERE TYPE=?", {QString::fromLatin1(type)}), 0) << type;
    EXPECT_GT(count("SELECT COUNT(*) FROM CLIPDATA WHERE URL<>''"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM CLIPDATA WHERE NOTES<>''"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM CLIPDATA WHERE HotkeyChars<>''"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM CLIPDATA WHERE CATID=?", {history.trashCategoryId}), 0);
    // Distinct texts, so searches and sorts have something to tell apart.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT NAME) FROM CLIPDATA WHERE TYPE='Text'"),
              count("SELECT COUNT(*) FROM CLIPDATA WHERE TYPE='Text'"));

    // A text clip reads back as a text of its own (its serial inside).
    const qint64 textId = count("SELECT MIN(ROWID) FROM CLIPDATA WHERE TYPE='Text'");
    const std::optional<ClipRecord> r = readClip(store, textId);
    ASSERT_TRUE(r.has_value());
    TextBuffer text;
    ASSERT_TRUE(text.loadContent(readClipBlob(store, textId)));
    EXPECT_FALSE(text.plainText().isEmpty());
    EXPECT_TRUE(text.plainText().contains(QStringLiteral("#%1").arg(textId, 7, 10, QLatin1Char('0'))))
        << text.plainText().toStdString();
    EXPECT_GT(r->size, 0);
}

TEST_F(GeneratedHistoryTest, TheDefaultCategoryListsAllItsClipsNewestFirst)
{
    start();
    const qint64 expected = count("SELECT COUNT(*) FROM CLIPDATA WHERE CATID=?", {history.defaultCategoryId});
    ASSERT_GT(expected, 1000);
    selectCategory(history.defaultCategoryId);
    ASSERT_EQ(clips().rowCount(), expected);

    QSet<qint64> seen;
    for (int i = 0; i < clips().rowCount(); ++i)
        seen.insert(clips().rowAt(i).id);
    EXPECT_EQ(seen.size(), expected);
    EXPECT_EQ(clips().rowAt(0).id,
              count("SELECT MAX(ROWID) FROM CLIPDATA WHERE CATID=?", {history.defaultCategoryId}));
}
