// Large clips in the editor with background loading on (as the main window
// has it): the event loop runs while a 4-million-character clip is read, the
// editor stays read-only until the text is whole, then edits, saves and finds
// like any other; a save or another clip asked for mid-load leaves every
// stored clip as it was; a huge paste is refused with a message.
#include "platform/sim/ScriptedPrompter.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/Preferences.h"
#include "store/SchemaUpgrade.h"
#include "store/SearchText.h"
#include "store/SessionState.h"
#include "viewer/ClipEditor.h"
#include "viewer/ClipViewer.h"
#include "viewer/EditBar.h"
#include "viewer/FindReplaceDialog.h"
#include "viewer/SpellHighlighter.h"

#include "EditorFixture.h"
#include "TestSupport.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <gtest/gtest.h>

using namespace cb;

namespace {

// About 4.2 million characters in lines of 60, with one marker near the end.
QString hugeText()
{
    QString s = QStringLiteral("The quick brown fox jumps over the lazy dog, again and again.\n").repeated(70000);
    s.insert(s.size() - 1000, QStringLiteral("NEEDLE-7731"));
    return s;
}

// The text of stored content as any reader of the store sees it.
QString plainOf(const QByteArray& content)
{
    TextBuffer b;
    b.loadContent(content);
    return b.plainText();
}

class LargeClipLoad : public ::testing::Test, protected cbtest::EditorWorld {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        open({640, 400}, true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
    }
    qint64 addHuge() { return add("Text", hugeText().toUtf8()); }
    QString shownText() const { return edit()->document()->toPlainText(); }
    bool waitLoaded() { return cbtest::waitFor([&] { return !viewer->textLoading(); }, 60000); }
};

} // namespace

TEST_F(LargeClipLoad, TheEventLoopRunsWhileAHugeClipLoadsThenItEditsSavesAndFinds)
{
    editor->setLiveSpelling(true);
    const QString text = hugeText();
    const qint64 id = add("Text", text.toUtf8());
    int ticksWhileLoading = 0;
    QTimer ticker;
    ticker.setInterval(50);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (viewer->textLoading())
            ++ticksWhileLoading;
    });
    ticker.start();

    viewer->showClip(id);
    // Back at once, the text still on its way: nothing can be typed meanwhile.
    ASSERT_TRUE(viewer->textLoading());
    EXPECT_EQ(viewer->shownClipId(), id);
    EXPECT_TRUE(edit()->isReadOnly());
    EXPECT_FALSE(editor->editBar()->isEnabled());
    ASSERT_TRUE(waitLoaded());
    ticker.stop();
    EXPECT_GT(ticksWhileLoading, 0);

    EXPECT_EQ(shownText(), plainOf(text.toUtf8()));
    EXPECT_FALSE(edit()->isReadOnly());
    EXPECT_TRUE(editor->editBar()->isEnabled());
    EXPECT_FALSE(edit()->document()->isModified());
    EXPECT_FALSE(edit()->document()->isUndoAvailable()); // loading is nothing to undo
    EXPECT_EQ(edit()->textCursor().position(), 0);

    // Find within the clip reaches the marker near the end.
    editor->findWithinClip();
    editor->findDialog()->setFindText("NEEDLE-7731");
    ASSERT_TRUE(editor->findNext(editor->findDialog()));
    EXPECT_EQ(edit()->textCursor().selectionStart(), text.indexOf("NEEDLE-7731"));
    editor->findDialog()->close();

    // An edit near the end is saved whole and found by the clip search.
    QTextCursor c = edit()->textCursor();
    c.clearSelection();
    c.insertText("ZQ");
    edit()->setTextCursor(c);
    ASSERT_TRUE(editor->save());
    QString expected = plainOf(text.toUtf8());
    expected.insert(text.indexOf("NEEDLE-7731") + 11, "ZQ");
    EXPECT_EQ(plainOf(readClipBlob(store, id)), expected);
    EXPECT_EQ(findClipsByText(store, "NEEDLE-7731ZQ"), QList<qint64>{id});

    // Too large to mark as it is typed; a small text is marked again.
    EXPECT_EQ(editor->spellHighlighter()->document(), nullptr);
    viewer->showClip(add("Text", QByteArray("good wordz")));
    EXPECT_EQ(editor->spellHighlighter()->document(), edit()->document());
}

TEST_F(LargeClipLoad, ASaveAskedForWhileLoadingWritesNothing)
{
    const qint64 id = addHuge();
    const QByteArray before = readClipBlob(store, id);
    const qint64 row = blobRow(id);
    viewer->showClip(id);
    ASSERT_TRUE(viewer->textLoading());
    QSignalSpy saved(editor.get(), &ClipEditor::clipSaved);
    EXPECT_TRUE(editor->save());
    // The same through the toolbar's Save and leaving the editor.
    editor->editBar()->action("ebSave")->trigger();
    viewer->activateWindow();
    edit()->setFocus();
    ASSERT_TRUE(cbtest::waitFor([&] { return edit()->hasFocus(); }));
    viewer->selectTab(ClipViewer::Tab::Comments);
    viewer->commentsBox()->setFocus();
    ASSERT_TRUE(cbtest::waitFor([&] { return !edit()->hasFocus(); }));
    viewer->selectTab(ClipViewer::Tab::Clip);
    EXPECT_EQ(saved.count(), 0);
    EXPECT_EQ(blobRow(id), row);
    EXPECT_EQ(readClipBlob(store, id), before);

    // Once loaded, an unchanged text is still nothing to write.
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(editor->save());
    EXPECT_EQ(blobRow(id), row);
    EXPECT_EQ(saved.count(), 0);
}

TEST_F(LargeClipLoad, LeavingMidLoadShowsTheNextClipAndKeepsEveryContent)
{
    const qint64 huge = addHuge();
    const QByteArray hugeBefore = readClipBlob(store, huge);
    const QByteArray other = QString("Другой ").repeated(100000).toUtf8(); // also read in the background
    const qint64 second = add("Text", other);
    const qint64 small = add("Text", QByteArray("small clip"));
    struct Case {
        const char* name;
        std::function<void()> leave;
        QString shown;
        qint64 id;
    };
    const QList<Case> cases = {
        {"another clip", [&] { viewer->showClip(small); }, "small clip", small},
        {"another large clip", [&] { viewer->showClip(second); }, plainOf(other), second},
        {"no clip (a category change)", [&] { viewer->reset(); }, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        viewer->showClip(huge);
        ASSERT_TRUE(viewer->textLoading());
        c.leave();
        ASSERT_TRUE(waitLoaded());
        QTest::qWait(100); // nothing of the huge clip arrives late
        EXPECT_EQ(viewer->shownClipId(), c.id);
        EXPECT_EQ(shownText(), c.shown);
        EXPECT_FALSE(edit()->document()->isModified());
        EXPECT_EQ(readClipBlob(store, huge), hugeBefore);
    }
    // And it opens whole afterwards.
    viewer->showClip(huge);
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(shownText(), plainOf(hugeBefore));
}

TEST_F(LargeClipLoad, CommandsOnTheWholeTextWaitForIt)
{
    const qint64 id = addHuge();
    viewer->showClip(id);
    ASSERT_TRUE(viewer->textLoading());
    // Find straight away: the text is completed first, then searched.
    editor->findWithinClip();
    editor->findDialog()->setFindText("NEEDLE-7731");
    EXPECT_TRUE(editor->findNext(editor->findDialog()));
    EXPECT_FALSE(viewer->textLoading());
    EXPECT_FALSE(edit()->isReadOnly());
    EXPECT_EQ(edit()->textCursor().selectedText(), "NEEDLE-7731");
    // The text it delivered later is not shown a second time.
    QTest::qWait(100);
    EXPECT_EQ(edit()->textCursor().selectedText(), "NEEDLE-7731");
}

TEST_F(LargeClipLoad, TheViewerCanGoWhileAClipLoads)
{
    viewer->showClip(addHuge());
    ASSERT_TRUE(viewer->textLoading());
    editor.reset();
    viewer.reset();
    QTest::qWait(50); // nothing is delivered to what has gone
}

TEST_F(LargeClipLoad, AFiftyMegabytePasteIsRefusedWithAMessage)
{
    const qint64 id = add("Text", QByteArray("keep me"));
    viewer->showClip(id);
    edit()->setFocus();
    auto* data = new QMimeData;
    data->setData("text/plain", QByteArray(50 * 1024 * 1024, 'x'));
    QGuiApplication::clipboard()->setMimeData(data);
    editor->paste();
    EXPECT_EQ(shownText(), "keep me");
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.lastText(), "The text on the clipboard is too large to paste into a clip.");
    QGuiApplication::clipboard()->clear();
}

// A picture of the editor with the huge clip loaded (CB_SCREENSHOT_DIR).
TEST_F(LargeClipLoad, Screenshot)
{
    const QString out = qEnvironmentVariable("CB_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set CB_SCREENSHOT_DIR to write screenshots";
    QDir().mkpath(out);
    viewer->showClip(addHuge());
    QTest::qWait(20);
    EXPECT_TRUE(viewer->grab().save(QDir(out).filePath("editor-huge-loading.png")));
    ASSERT_TRUE(waitLoaded());
    QTest::qWait(50);
    EXPECT_TRUE(viewer->grab().save(QDir(out).filePath("editor-huge.png")));
}
