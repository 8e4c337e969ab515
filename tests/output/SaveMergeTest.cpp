#include "OutputFixture.h"

#include "output/FileCommands.h"
#include "output/MergeClips.h"
#include "output/OutputFile.h"
#include "output/SaveClip.h"
#include "richtext/Rtf.h"
#include "viewer/ClipTextView.h"

#include <QFileInfo>
#include <QImageReader>
#include <QTextBlock>
#include <QTextDocument>

using namespace cb;
using namespace outputtest;

class FileCommandsTest : public OutputTest {
protected:
    std::unique_ptr<FileCommands> files;
    void SetUp() override
    {
        OutputTest::SetUp();
        start();
        files = std::make_unique<FileCommands>(store, prefs, prompter, *creator, editCache, *panes, *viewer);
    }
    void showOnly(qint64 id)
    {
        reload();
        list()->selectSingleRow(rowOf(id));
        ASSERT_EQ(viewer->shownClipId(), id);
    }
    qint64 newestClip() const { return store.scalar(QStringLiteral("SELECT MAX(ROWID) FROM CLIPDATA")).toLongLong(); }
};

TEST_F(FileCommandsTest, MergeToNewClipJoinsTextsAndLeavesPicturesOut)
{
    const qint64 abc = addText("abc clip", "abc");
    const qint64 pic = addBitmap("picture");
    const qint64 def = addText("def clip", "def");
    reload();
    // Newest first: def, picture, abc.
    selectRows({rowOf(def), rowOf(pic), rowOf(abc)});
    files->mergeSelectedClips(false);

    const qint64 merged = newestClip();
    const auto rec = readClip(store, merged);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->name, QStringLiteral("Merged Clip"));
    EXPECT_EQ(rec->size, 10);
    EXPECT_EQ(rec->type, QStringLiteral("Text"));
    EXPECT_EQ(rec->window, QStringLiteral("Cuttlebox"));
    EXPECT_EQ(rec->catId, defaultCat());
    TextBuffer back;
    ASSERT_TRUE(back.loadContent(readClipBlob(store, merged)));
    EXPECT_EQ(back.plainText(), QStringLiteral("\ndef\nabc"));
    EXPECT_EQ(editCache.plainText(), QStringLiteral("\ndef\nabc"));
    EXPECT_EQ(viewer->currentTab(), ClipViewer::Tab::Clip);
    EXPECT_EQ(panes->clipModel()->rowAt(0).name, QStringLiteral("Merged Clip"));
}

TEST_F(FileCommandsTest, MergedTextBeginsWithALineBreakBeforeEachClip)
{
    const qint64 a = addText("a", "abc");
    const qint64 d = addText("d", "def");
    EXPECT_EQ(mergeClipTexts(store, {{a, "Text"}, {d, "Text"}}), QStringLiteral("\r\nabc\r\ndef"));
    const qint64 two = addText("two lines", "x\ny");
    EXPECT_EQ(mergeClipTexts(store, {{two, "Text"}}), QStringLiteral("\r\nx\r\ny"));
    EXPECT_EQ(mergeClipTexts(store, {}), QString());
}

TEST_F(FileCommandsTest, MergeOfOnlyPicturesGivesAnEmptyClip)
{
    const qint64 pic = addBitmap("picture");
    reload();
    selectRows({rowOf(pic)});
    files->mergeSelectedClips(false);
    const auto rec = readClip(store, newestClip());
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->name, QStringLiteral("Merged Clip"));
    EXPECT_EQ(rec->size, 0);
}

TEST_F(FileCommandsTest, MergeToFileAsTextOrRtf)
{
    const qint64 a = addText("a", "abc");
    const qint64 d = addText("d", "def");
    reload();
    selectRows({rowOf(d), rowOf(a)});
    prompter.paths.enqueue(path("merged.txt"));
    files->mergeSelectedClips(true);
    EXPECT_EQ(readAll(path("merged.txt")), QByteArray("\r\ndef\r\nabc\r\n"));

    prompter.paths.enqueue(path("merged.Rtf"));
    files->mergeSelectedClips(true);
    const QByteArray rtfBytes = readAll(path("merged.Rtf"));
    ASSERT_TRUE(rtf::looksLikeRtf(rtfBytes));
    QTextDocument doc;
    ASSERT_TRUE(rtf::read(rtfBytes, &doc));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("\ndef\nabc"));
    EXPECT_EQ(doc.begin().charFormat().font().family(), prefs.defFont);

    // Nothing selected: no question, no file.
    list()->clearSelection();
    files->mergeSelectedClips(true);
    EXPECT_TRUE(prompter.paths.isEmpty());
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(FileCommandsTest, SaveTextAsTxtEndsInCrLfAndAsRtfReadsBack)
{
    const qint64 id = addText("note", QStringLiteral("first line\nsecond \u00e9"));
    showOnly(id);
    prompter.paths.enqueue(path("note.txt"));
    files->saveAs();
    EXPECT_EQ(readAll(path("note.txt")), QStringLiteral("first line\r\nsecond \u00e9\r\n").toUtf8());

    // LibreOffice is not installed here: our own reader checks the RTF.
    prompter.paths.enqueue(path("note.RTF"));
    files->saveAs();
    QTextDocument doc;
    ASSERT_TRUE(rtf::read(readAll(path("note.RTF")), &doc));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("first line\nsecond \u00e9"));

    // What the editor holds now is what is saved.
    viewer->textView()->setPlainText(QStringLiteral("edited"));
    prompter.paths.enqueue(path("edited.text"));
    files->saveAs();
    EXPECT_EQ(readAll(path("edited.text")), QByteArray("edited\r\n"));
}

TEST_F(FileCommandsTest, SavePictureByExtension)
{
    const qint64 id = addBitmap("pic", {10, 7});
    showOnly(id);
    ASSERT_TRUE(viewer->isPictureShown());
    struct Case { const char* file; QByteArray magic; };
    const Case cases[] = {
        {"pic.jpeg", "BM"},   // only .JPG selects JPEG
        {"pic.bmp", "BM"},
        {"pic.JPG", "\xFF\xD8\xFF"},
        {"pic.jpg", "\xFF\xD8\xFF"},
        {"pic.png", "BM"},
    };
    for (const Case& c : cases) {
        prompter.paths.enqueue(path(c.file));
        files->saveAs();
        const QByteArray bytes = readAll(path(c.file));
        EXPECT_TRUE(bytes.startsWith(c.magic)) << c.file;
        const QImage img = QImage::fromData(bytes);
        EXPECT_EQ(img.size(), QSize(10, 7)) << c.file;
    }
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(FileCommandsTest, WebTabOrCancelSavesNothing)
{
    const qint64 id = addText("note", "x");
    showOnly(id);
    prompter.paths.enqueue(std::nullopt);
    files->saveAs();
    viewer->selectTab(ClipViewer::Tab::Comments);
    files->saveAs(); // the comments tab: neither pane is on show
    EXPECT_TRUE(prompter.paths.isEmpty());
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(FileCommandsTest, SaveIntoAMissingFolderSaysSo)
{
    const qint64 id = addText("note", "x");
    showOnly(id);
    const QString bad = path("missing/note.txt");
    prompter.paths.enqueue(bad);
    files->saveAs();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Cannot create file ") + bad);
    EXPECT_FALSE(QFileInfo::exists(bad));
}

TEST(OutputFile, ReplacesAWholeFileOrLeavesTheOldOne)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("out.txt");
    ASSERT_TRUE(writeOutputFile(file, "good"));
    ASSERT_TRUE(writeOutputFile(file, "better"));
    EXPECT_EQ(readAll(file), QByteArray("better"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.txt"}); // no temporary left
    EXPECT_FALSE(writeOutputFile(dir.filePath("none/out.txt"), "x"));
    EXPECT_EQ(upperExtension("a/b.c/Note.rTf"), QStringLiteral(".RTF"));
    EXPECT_EQ(upperExtension("a/b.c/Note"), QString());
}

TEST(SaveClipBytes, MetafileStaysAMetafileUnlessJpg)
{
    PictureBuffer pic;
    QImage img(4, 4, QImage::Format_ARGB32);
    img.fill(QColor(0, 128, 0, 128));
    pic.setBitmap(img);
    EXPECT_TRUE(pictureFileBytes(pic, "x.bmp").startsWith("BM"));
    EXPECT_TRUE(pictureFileBytes(pic, "x.JpG").startsWith("\xFF\xD8"));
    EXPECT_TRUE(pictureFileBytes(PictureBuffer(), "x.bmp").isEmpty());
}

TEST_F(FileCommandsTest, MetafileClipIsSavedAsEmfOrJpeg)
{
    const QByteArray emf = rectangleEmf();
    const qint64 id = addClip("drawing", emf, "Metafile");
    showOnly(id);
    ASSERT_TRUE(viewer->isPictureShown());
    prompter.paths.enqueue(path("drawing.bmp"));
    files->saveAs();
    EXPECT_EQ(readAll(path("drawing.bmp")), emf);
    prompter.paths.enqueue(path("drawing.jpg"));
    files->saveAs();
    EXPECT_FALSE(QImage::fromData(readAll(path("drawing.jpg")), "JPG").isNull());
}

TEST_F(FileCommandsTest, TenThousandSelectedClipsMergeWithAProgressText)
{
    const QByteArray content = textContent("0123456789");
    {
        ClipStore::Transaction tx(store);
        for (int i = 0; i < 10000; ++i)
            addClip(QStringLiteral("c%1").arg(i), content);
        tx.commit();
    }
    reload();
    list()->selectAll();
    QStringList progress;
    QObject::connect(files.get(), &FileCommands::statusText, [&](int panel, const QString& text) {
        if (panel == 1 && !text.isEmpty())
            progress << text;
    });
    files->mergeSelectedClips(false);
    const auto rec = readClip(store, newestClip());
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->name, QStringLiteral("Merged Clip"));
    EXPECT_EQ(rec->size, 10000 * 12);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), QStringLiteral("Merging clip 10000 of 10000"));
}
