// The clip viewer on a real SQLite file, offscreen: what each clip type
// shows, bad content, the comments box, the tabs, links in clip text, and the
// viewer without a web browser.
#include "platform/sim/ScriptedPrompter.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/Preferences.h"
#include "store/SchemaUpgrade.h"
#include "store/SessionState.h"
#include "viewer/ClipTextView.h"
#include "viewer/ClipViewer.h"
#include "viewer/PictureView.h"

#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <gtest/gtest.h>

using namespace cb;

namespace {

QByteArray bmpBytes(QSize size, QColor fill)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(fill);
    QPainter p(&img);
    p.setPen(Qt::black);
    p.drawRect(img.rect().adjusted(0, 0, -1, -1));
    p.drawLine(0, 0, size.width(), size.height());
    p.end();
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return out;
}

class ClipViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store.open(dir.filePath("cuttlebox.db3"));
        upgradeDatabase(store);
        prefs.urlLaunch = 0;
        makeViewer();
    }

    void makeViewer()
    {
        viewer = std::make_unique<ClipViewer>(store, session, prefs, prompter);
        viewer->setExternalOpener([this](const QUrl& u) {
            opened.append(u.toString());
            return true;
        });
        viewer->resize(640, 420);
    }

    qint64 addClip(const QString& type, const QByteArray& content, const QString& notes = {},
                   const QString& name = "clip")
    {
        ClipRecord r;
        r.catId = 2;
        r.name = name;
        r.size = content.size();
        r.date = "12/16/2026 10:00:00";
        r.type = type;
        r.notes = notes;
        return insertClip(store, r, content);
    }

    QString notesInDb(qint64 id) { return store.scalar("SELECT NOTES FROM CLIPDATA WHERE ROWID=?", {id}).toString(); }
    QWidget* page() const { return viewer->findChild<QStackedWidget*>()->currentWidget(); }
    bool showsText() const { return page()->isAncestorOf(viewer->textView()); }
    bool showsPicture() const { return page() == viewer->pictureView(); }
    bool showsComments() const { return page() == viewer->commentsBox(); }
    bool enabled(const char* name) const { return viewer->action(name)->isEnabled(); }

    QTemporaryDir dir;
    ClipStore store;
    SessionState session;
    Preferences prefs;
    ScriptedPrompter prompter;
    QStringList opened;
    std::unique_ptr<ClipViewer> viewer;
};

TEST_F(ClipViewerTest, TextClipsShowTheirTextWithFormatting)
{
    const qint64 rtf = addClip("RTF", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello {\\b bold} world\\par}");
    const qint64 text = addClip("Text", "plain \xc3\xa9t\xc3\xa9 text");
    const qint64 files = addClip("Drop Files", "/tmp/a.txt\r\n/tmp/b.txt\r\n");

    QList<qint64> shown;
    QObject::connect(viewer.get(), &ClipViewer::clipShown, [&](qint64 id) { shown.append(id); });

    viewer->showClip(rtf);
    EXPECT_EQ(viewer->textView()->toPlainText().trimmed(), "Hello bold world");
    QTextCursor c(viewer->textView()->document());
    c.setPosition(8); // inside "bold"
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(showsText());
    EXPECT_EQ(viewer->currentTab(), ClipViewer::Tab::Clip);
    EXPECT_TRUE(viewer->textClipShown());
    EXPECT_EQ(viewer->loadedText().plainText().trimmed(), "Hello bold world");

    viewer->showClip(text);
    EXPECT_EQ(viewer->textView()->toPlainText(), QString::fromUtf8("plain été text"));

    viewer->showClip(files);
    EXPECT_EQ(viewer->textView()->toPlainText().trimmed(), "/tmp/a.txt\n/tmp/b.txt");
    EXPECT_EQ(shown, QList<qint64>({rtf, text, files}));
    EXPECT_TRUE(enabled("vpReformat"));
    EXPECT_TRUE(enabled("vpPaste"));
}

TEST_F(ClipViewerTest, PictureClipsShowInThePicturePaneAndDisableTextCommands)
{
    const qint64 pic = addClip("Bitmap", bmpBytes({120, 80}, Qt::yellow));
    viewer->showClip(pic);
    EXPECT_TRUE(showsPicture());
    EXPECT_TRUE(viewer->isPictureShown());
    EXPECT_EQ(viewer->pictureView()->image().size(), QSize(120, 80));
    for (const char* name : {"vpReformat", "vpChangeCase", "vpUndo", "vpPaste", "mnuViewHTML", "vpViewHTML"})
        EXPECT_FALSE(enabled(name)) << name;
}

TEST_F(ClipViewerTest, MissingOrGarbageContentShowsEmptyWithoutCrash)
{
    const qint64 good = addClip("Bitmap", bmpBytes({50, 50}, Qt::red));
    const qint64 garbagePic = addClip("Bitmap", QByteArray("BM\x01\x02garbage\xff\xfe", 13));
    const qint64 garbageEmf = addClip("Metafile", QByteArray(300, '\x7f'));
    const qint64 noRowText = addClip("RTF", "{\\rtf1 gone}");
    store.exec("DELETE FROM BLOBS WHERE ClipID=?", {noRowText});
    const qint64 brokenRtf = addClip("RTF", QByteArray("{\\rtf1{{{{\\'zz\\u-99999\0\xff", 21));

    viewer->showClip(good);
    ASSERT_FALSE(viewer->pictureView()->image().isNull());
    viewer->showClip(garbagePic);
    EXPECT_TRUE(showsPicture());
    EXPECT_TRUE(viewer->pictureView()->image().isNull()); // not the previous picture
    viewer->showClip(garbageEmf);
    EXPECT_TRUE(viewer->pictureView()->image().isNull());

    viewer->showClip(noRowText);
    EXPECT_TRUE(showsText());
    EXPECT_TRUE(viewer->textView()->toPlainText().isEmpty());
    EXPECT_EQ(viewer->shownClipId(), noRowText);

    viewer->showClip(brokenRtf); // shows what it can
    EXPECT_TRUE(showsText());

    viewer->showClip(999999); // no such row
    EXPECT_EQ(viewer->shownClipId(), 0);
    EXPECT_TRUE(viewer->textView()->toPlainText().isEmpty());
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(ClipViewerTest, CommentsAreWrittenOnLeavingTheBoxEvenWhenUnchanged)
{
    const qint64 id = addClip("Text", "x", "first note");
    viewer->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer.get()));
    viewer->showClip(id);
    viewer->selectTab(ClipViewer::Tab::Comments);
    EXPECT_EQ(viewer->commentsBox()->toPlainText(), "first note");

    // Something else changes the row; leaving the unchanged box writes it back.
    store.exec("UPDATE CLIPDATA SET NOTES='changed elsewhere' WHERE ROWID=?", {id});
    viewer->commentsBox()->setFocus();
    ASSERT_TRUE(cbtest::waitFor([&] { return viewer->commentsBox()->hasFocus(); }));
    viewer->tabBar()->setFocus();
    ASSERT_TRUE(cbtest::waitFor([&] { return !viewer->commentsBox()->hasFocus(); }));
    EXPECT_EQ(notesInDb(id), "first note");

    // Quotes and line breaks survive.
    const QString quoted = "it's \"quoted\" '); DROP TABLE CLIPDATA; --\nline two";
    viewer->commentsBox()->setFocus();
    ASSERT_TRUE(cbtest::waitFor([&] { return viewer->commentsBox()->hasFocus(); }));
    viewer->commentsBox()->selectAll();
    QTest::keyClicks(viewer->commentsBox(), "it's \"quoted\" '); DROP TABLE CLIPDATA; --");
    QTest::keyClick(viewer->commentsBox(), Qt::Key_Return);
    QTest::keyClicks(viewer->commentsBox(), "line two");
    viewer->tabBar()->setFocus();
    ASSERT_TRUE(cbtest::waitFor([&] { return !viewer->commentsBox()->hasFocus(); }));
    EXPECT_EQ(notesInDb(id), quoted);
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(ClipViewerTest, TypedCommentsAreKeptWhenAnotherClipArrives)
{
    const qint64 a = addClip("Text", "a", "note a");
    const qint64 b = addClip("Text", "b", "note b");
    viewer->showClip(a);
    viewer->selectTab(ClipViewer::Tab::Comments);
    viewer->commentsBox()->selectAll(); // typed, with no focus change in between
    QTest::keyClicks(viewer->commentsBox(), "edited a");
    viewer->showClipKeepingTab(b);
    EXPECT_EQ(notesInDb(a), "edited a");
    EXPECT_EQ(notesInDb(b), "note b");
    // Clicking another clip while on Comments stays there with its notes.
    EXPECT_EQ(viewer->currentTab(), ClipViewer::Tab::Comments);
    EXPECT_TRUE(showsComments());
    EXPECT_EQ(viewer->commentsBox()->toPlainText(), "note b");
}

TEST_F(ClipViewerTest, CommentWriteFailureShowsTheDatabaseError)
{
    const qint64 id = addClip("Text", "a", "n");
    viewer->showClip(id);
    store.exec("CREATE TRIGGER no_notes BEFORE UPDATE OF NOTES ON CLIPDATA BEGIN SELECT RAISE(ABORT, 'notes locked'); END");
    viewer->commentsBox()->setPlainText("new");
    EXPECT_FALSE(viewer->saveComments());
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_TRUE(prompter.lastText().contains("notes locked"));
}

TEST_F(ClipViewerTest, ToggleClipCommentsAndFullPane)
{
    const qint64 id = addClip("Text", "a", "n");
    viewer->showClip(id);
    QAction* toggle = viewer->action("mnuToggleClipComments");
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->shortcut(), QKeySequence("Ctrl+T"));
    toggle->trigger();
    EXPECT_EQ(viewer->currentTab(), ClipViewer::Tab::Comments);
    EXPECT_TRUE(showsComments());
    toggle->trigger();
    EXPECT_EQ(viewer->currentTab(), ClipViewer::Tab::Clip);
    EXPECT_TRUE(showsText());

    QList<bool> full;
    QObject::connect(viewer.get(), &ClipViewer::fullPaneToggled, [&](bool on) { full.append(on); });
    QAction* pane = viewer->action("mnuFullPane");
    EXPECT_EQ(pane->shortcut(), QKeySequence(Qt::Key_F11));
    pane->trigger();
    pane->trigger();
    EXPECT_EQ(full, QList<bool>({true, false}));
    EXPECT_NE(viewer->viewerPopup(), nullptr);
    EXPECT_EQ(viewer->viewerPopup()->objectName(), "ViewerPop");
}

TEST_F(ClipViewerTest, ClickingTheClipTabShowsTheClipAfresh)
{
    const qint64 id = addClip("Text", "before");
    viewer->showClip(id);
    viewer->selectTab(ClipViewer::Tab::Comments);
    replaceClipContent(store, id, "after", 5);
    viewer->tabBar()->setCurrentIndex(0); // as a user's click
    EXPECT_EQ(viewer->textView()->toPlainText(), "after");
}

TEST_F(ClipViewerTest, WithoutWebBrowserTheTabIsGone)
{
    // Offscreen there is no browser.
    EXPECT_FALSE(session.webBrowserAvailable);
    EXPECT_FALSE(viewer->webBrowserAvailable());
    ASSERT_EQ(viewer->tabBar()->count(), 2);
    EXPECT_EQ(viewer->tabBar()->tabText(0), "Clip");
    EXPECT_EQ(viewer->tabBar()->tabText(1), "Comments");
    EXPECT_FALSE(viewer->action("mnuViewHTML")->isVisible());
    EXPECT_FALSE(viewer->action("vpViewHTML")->isVisible());
    viewer->selectTab(ClipViewer::Tab::WebBrowser);
    EXPECT_EQ(viewer->currentTab(), ClipViewer::Tab::Clip);

    // URLLaunch 1 falls back to the desktop's handler; odd schemes go nowhere.
    prefs.urlLaunch = 1;
    EXPECT_TRUE(viewer->launchUrl("http://example.com/"));
    EXPECT_FALSE(viewer->launchUrl("file:///etc/passwd"));
    EXPECT_FALSE(viewer->launchUrl("javascript:alert(1)"));
    EXPECT_EQ(opened, QStringList({"http://example.com/"}));
}

TEST_F(ClipViewerTest, HttpAddressesInTheTextAreClickableLinks)
{
    const qint64 id = addClip("Text", "see http://example.com/page more words\nhttps://secure.example/ only");
    viewer->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
    viewer->showClip(id);
    ClipTextView* view = viewer->textView();

    auto pointAt = [&](int pos) {
        QTextCursor c(view->document());
        c.setPosition(pos);
        const QRect r = view->cursorRect(c);
        return QPoint(r.left() + 2, r.center().y()); // on the character after pos
    };
    EXPECT_EQ(view->addressAt(pointAt(6)), "http://example.com/page");
    EXPECT_EQ(view->addressAt(pointAt(30)), "");  // "more"
    EXPECT_EQ(view->addressAt(pointAt(1)), "");   // "see"
    const int secondLine = view->document()->findBlockByNumber(1).position();
    EXPECT_EQ(view->addressAt(pointAt(secondLine + 3)), ""); // https is not a link in clip text

    QTest::mouseMove(view->viewport(), pointAt(10));
    EXPECT_EQ(view->urlUnderPointer(), "http://example.com/page");
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, pointAt(10));
    EXPECT_EQ(opened, QStringList({"http://example.com/page"}));
}

TEST_F(ClipViewerTest, ImageModesPlaceThePicture)
{
    const qint64 big = addClip("Bitmap", bmpBytes({1200, 900}, Qt::cyan));
    const qint64 small = addClip("Bitmap", bmpBytes({40, 30}, Qt::cyan));
    viewer->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
    PictureView* pv = viewer->pictureView();

    // A pane of a known size: 620 x 470 with no frame.
    pv->setFrameShape(QFrame::NoFrame);
    pv->setFixedSize(620, 470);
    prefs.imageScale = 1;
    viewer->applyPreferences();
    viewer->showClip(big);
    QApplication::processEvents();
    const QSize pane = pv->viewport()->size();
    ASSERT_EQ(pane, QSize(620, 470));
    // 1200 x 900 at 50 % is 600 x 450, the largest that leaves 10 pixels.
    EXPECT_EQ(pv->pictureRect(), QRect(7, 7, 600, 450));
    viewer->showClip(small);
    EXPECT_EQ(pv->pictureRect(), QRect(287, 217, 40, 30));

    prefs.imageScale = 2;
    viewer->applyPreferences();
    EXPECT_EQ(pv->pictureRect(), QRect(QPoint(0, 0), pv->viewport()->size()));

    prefs.imageScale = 0;
    viewer->applyPreferences();
    viewer->showClip(big);
    EXPECT_EQ(pv->pictureRect(), QRect(0, 0, 1200, 900));
    EXPECT_GT(pv->horizontalScrollBar()->maximum(), 0);
}

TEST_F(ClipViewerTest, ResetAfterCategoryChange)
{
    const qint64 id = addClip("Bitmap", bmpBytes({20, 20}, Qt::blue), "n");
    viewer->showClip(id);
    viewer->selectTab(ClipViewer::Tab::Comments);
    viewer->reset();
    EXPECT_EQ(viewer->shownClipId(), 0);
    EXPECT_EQ(viewer->currentTab(), ClipViewer::Tab::Clip);
    EXPECT_TRUE(showsText());
    EXPECT_TRUE(viewer->commentsBox()->toPlainText().isEmpty());
}

} // namespace
