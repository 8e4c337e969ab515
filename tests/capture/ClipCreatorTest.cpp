// StoreNewClip: insert and append paths, notes and the comments prompt.
#include "CaptureFixture.h"

#include "store/SearchText.h"

#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>

using namespace cb;
using namespace cbtest;

namespace {

StoreRequest textRequest(const QString& name, qint64 cat)
{
    StoreRequest r;
    r.name = name;
    r.type = QStringLiteral("Text");
    r.window = QStringLiteral("Win");
    r.categoryId = cat;
    return r;
}

} // namespace

TEST_F(CaptureFixture, AppendModeJoinsTextIntoTheNewestClip)
{
    editCache.setRich(true);
    editCache.setPlainText("x", QFont("Arial", 10));
    const qint64 first = creator->storeNewClip(textRequest("x", kDefaultCat));

    QSignalSpy stored(creator.get(), &ClipCreator::clipStored);
    QSignalSpy appended(creator.get(), &ClipCreator::clipAppended);
    creator->setAppendMode(true);
    copyText("a");
    copyText("b");
    ASSERT_EQ(clipCount(), 1);
    EXPECT_EQ(plainTextOf(first), "x\na\nb");
    const ClipRecord rec = *readClip(store, first);
    EXPECT_EQ(rec.name, "x");
    EXPECT_EQ(rec.size, readClipBlob(store, first).size());
    EXPECT_EQ(stored.count(), 0);
    EXPECT_EQ(appended.count(), 2);

    // Rich text is never appended.
    offer({{"text/rtf", "{\\rtf1\\ansi rich\\par}"}, {"UTF8_STRING", "rich"}});
    EXPECT_EQ(clipCount(), 2);
}

TEST_F(CaptureFixture, AppendModeIntoAnEmptyCategoryStoresANewClip)
{
    creator->setAppendMode(true);
    copyText("alone");
    ASSERT_EQ(clipCount(), 1);
    EXPECT_EQ(clips().first().name, "alone");
}

TEST_F(CaptureFixture, AppendTargetsTheNewestClipOfTheTargetCategoryOnly)
{
    editCache.setRich(true);
    editCache.setPlainText("other", QFont());
    const qint64 other = creator->storeNewClip(textRequest("other", 7));
    editCache.setPlainText("mine", QFont());
    const qint64 mine = creator->storeNewClip(textRequest("mine", kDefaultCat));
    creator->setAppendMode(true);
    copyText("more");
    EXPECT_EQ(plainTextOf(mine), "mine\nmore");
    EXPECT_EQ(plainTextOf(other), "other");
}

TEST_F(CaptureFixture, NotesAndCommentsPrompt)
{
    editCache.setRich(true);
    editCache.setPlainText("body", QFont());
    StoreRequest r = textRequest("with notes", kDefaultCat);
    r.notes = "<b>html</b>";
    const qint64 a = creator->storeNewClip(r);
    EXPECT_EQ(readClip(store, a)->notes, "<b>html</b>");

    r.promptForComments = true;
    prompter.inputs.enqueue(QStringLiteral("line one\nline 'two'"));
    const qint64 b = creator->storeNewClip(r);
    ASSERT_EQ(prompter.inputPrompts.size(), 1);
    EXPECT_EQ(prompter.inputPrompts.first(), kCommentsLabel);
    EXPECT_EQ(readClip(store, b)->notes, "line one\r\nline 'two'\r\n");

    prompter.inputs.enqueue(std::nullopt); // cancelled: the notes stay
    const qint64 c = creator->storeNewClip(r);
    EXPECT_EQ(readClip(store, c)->notes, "<b>html</b>");
}

TEST_F(CaptureFixture, QuotesAndOddTextStoredVerbatim)
{
    const QString nasty = QStringLiteral("it's \"quoted\"; DROP TABLE CLIPDATA; --");
    copyText(nasty);
    ASSERT_EQ(clipCount(), 1);
    EXPECT_EQ(clips().first().name, nasty);
}

// The derived search text follows captures and appends, in the clip's own
// transaction.
TEST_F(CaptureFixture, SearchTextFollowsCaptureAndAppend)
{
    auto derived = [this](qint64 id) {
        return derivedSearchText(store, id).value_or(QString());
    };
    copyText("Captured Words");
    ASSERT_EQ(clipCount(), 1);
    const qint64 id = clips().first().rowId;
    EXPECT_EQ(derived(id), "CAPTURED WORDS");
    EXPECT_EQ(findClipsByText(store, "red wo"), QList<qint64>{id});

    creator->setAppendMode(true);
    copyText("and more");
    EXPECT_EQ(derived(id), "CAPTURED WORDS\nAND MORE");
    EXPECT_EQ(findClipsByText(store, "MORE"), QList<qint64>{id});
}

// Append mode joins text only onto text: a newest clip of any other type, or
// one whose content cannot be read whole, stays exactly as it was and the
// copy becomes a clip of its own.
TEST_F(CaptureFixture, AppendModeLeavesEveryOtherNewestClipUntouched)
{
    const QByteArray bmp = QByteArray("BM") + QByteArray(60, '\1');
    const QByteArray emf = QByteArray(40, '\2');
    const QByteArray files = QByteArray("/home/u/a.txt\r\n");
    const QByteArray overCeiling(kMaxTextContentBytes + 1, 'x');
    struct Case {
        const char* type;
        QByteArray content;
    };
    const Case cases[] = {{"Bitmap", bmp}, {"Metafile", emf}, {"Drop Files", files},
                          {"Text", overCeiling}, {"Text", QByteArray()}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " of " + std::to_string(c.content.size()) + " bytes");
        store.exec(QStringLiteral("DELETE FROM CLIPDATA"));
        store.exec(QStringLiteral("DELETE FROM BLOBS"));
        ClipRecord rec;
        rec.catId = kDefaultCat;
        rec.name = QStringLiteral("target");
        rec.type = QString::fromLatin1(c.type);
        rec.size = c.content.size();
        const qint64 target = insertClip(store, rec, c.content);
        creator->setAppendMode(true);
        QSignalSpy stored(creator.get(), &ClipCreator::clipStored);
        QSignalSpy appended(creator.get(), &ClipCreator::clipAppended);
        copyText(QStringLiteral("new text %1").arg(++n));

        EXPECT_EQ(clipCount(), 2);
        EXPECT_EQ(stored.count(), 1);
        EXPECT_EQ(appended.count(), 0);
        EXPECT_TRUE(readClipBlob(store, target) == c.content);
        const ClipRecord after = *readClip(store, target);
        EXPECT_EQ(after.type, QString::fromLatin1(c.type));
        EXPECT_EQ(after.size, c.content.size());
        creator->setAppendMode(false);
    }
}

TEST_F(CaptureFixture, AppendModeKeepsTheRichTextOfTheNewestClip)
{
    TextBuffer rich;
    ASSERT_TRUE(rich.setRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 plain \\b bold\\b0\\par second\\par}"));
    ClipRecord rec;
    rec.catId = kDefaultCat;
    rec.name = QStringLiteral("rich");
    rec.type = QStringLiteral("RTF");
    const QByteArray content = rich.toRtf();
    rec.size = content.size();
    const qint64 target = insertClip(store, rec, content);

    creator->setAppendMode(true);
    copyText(QStringLiteral("added one\nadded two"));
    ASSERT_EQ(clipCount(), 1);

    TextBuffer back;
    ASSERT_TRUE(back.loadContent(readClipBlob(store, target)));
    EXPECT_EQ(back.plainText(), "plain bold\nsecond\nadded one\nadded two");
    // The bold word is still bold; the added paragraphs are not.
    QTextCursor at(&back.document());
    at.setPosition(back.plainText().indexOf("bold") + 2);
    EXPECT_TRUE(at.charFormat().font().bold());
    at.setPosition(back.plainText().indexOf("added one") + 2);
    EXPECT_FALSE(at.charFormat().font().bold());
    EXPECT_EQ(back.document().blockCount(), 4);
    const ClipRecord after = *readClip(store, target);
    EXPECT_EQ(after.type, "RTF");
    EXPECT_EQ(after.size, readClipBlob(store, target).size());
}

// Content handed in from another buffer (the welcome clip's) is what the
// search text is made from, not the capture's buffer.
TEST_F(CaptureFixture, SearchTextOfContentFromAnotherBuffer)
{
    editCache.setRich(true);
    editCache.setPlainText("left over in the capture buffer", QFont());
    TextBuffer other;
    other.setRich(true);
    other.setPlainText("Welcome words", QFont());
    StoreRequest r = textRequest("welcome", kDefaultCat);
    r.content = other.saveContent();
    const qint64 id = creator->storeNewClip(r);
    EXPECT_EQ(derivedSearchText(store, id), QString("WELCOME WORDS"));
}
