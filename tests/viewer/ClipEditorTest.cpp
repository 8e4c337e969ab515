// The clip editor on a real SQLite file, offscreen: the save path and its
// edge cases, case commands, Reformat with its snapshot, Find and Replace,
// formatting, refused pastes, and pictures of the editor for a person to see.
#include "platform/sim/ScriptedPrompter.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/Preferences.h"
#include "store/SchemaUpgrade.h"
#include "store/SearchText.h"
#include "store/SessionState.h"
#include "viewer/ClipEditor.h"
#include "viewer/ClipTextView.h"
#include "viewer/ClipViewer.h"
#include "viewer/EditBar.h"
#include "viewer/FindReplaceDialog.h"
#include "viewer/Reformat.h"
#include "viewer/TextCase.h"

#include "EditorFixture.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTimer>
#include <gtest/gtest.h>

using namespace cb;

namespace {

QByteArray rtfOf(const QString& text)
{
    TextBuffer b;
    b.setRich(true);
    b.setPlainText(text, QFont("Arial", 10));
    return b.saveContent();
}

} // namespace

TEST(TextCase, OnlyAsciiLettersChange)
{
    struct Case {
        CaseChange change;
        QString in, out;
    };
    const QList<Case> cases = {
        {CaseChange::Toggle, "aBc", "AbC"},
        {CaseChange::Upper, "héllo wörld 1", "HéLLO WöRLD 1"},
        {CaseChange::Lower, "ÀBC DEF", "Àbc def"},
        {CaseChange::Mixed, "hello WORLD", "Hello World"},
        {CaseChange::Mixed, "it's", "It'S"},
        {CaseChange::Mixed, "abc1def", "Abc1Def"},
        {CaseChange::Mixed, "caféterrace", "CaféTerrace"}, // a letter after an accented one starts a run
        {CaseChange::Toggle, "Привет Zz", "Привет zZ"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(changeCase(c.in, c.change), c.out) << c.in.toStdString();
}

TEST(Reformat, DeletionsFollowTheWalk)
{
    struct Case {
        QString in, out;
    };
    const QChar ps = QChar::ParagraphSeparator;
    const QList<Case> cases = {
        {"a  b", "a b"},
        {QString("x") + ps + "  c", "x c"},
        {QString("a ") + ps + " b", "a  b"}, // the space that ended the line is not looked at again
        {"a     b", "a b"},
        {QString("a") + ps + "b", QString("a") + ps + "b"},
        {"  lead", " lead"},
        {"", ""},
        {" ", " "},
    };
    for (const Case& c : cases) {
        QString s = c.in;
        const auto runs = reformatDeletions(s);
        for (auto it = runs.crbegin(); it != runs.crend(); ++it)
            s.remove(it->first, it->second);
        EXPECT_EQ(s, c.out) << c.in.toStdString();
    }
}

class ClipEditorTest : public ::testing::Test, protected cbtest::EditorWorld {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        open({640, 400});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
    }
    QString storedText(qint64 id)
    {
        TextBuffer b;
        b.loadContent(readClipBlob(store, id));
        return b.plainText();
    }
    void typeAtEnd(const QString& text)
    {
        edit()->moveCursor(QTextCursor::End);
        edit()->insertPlainText(text);
    }
    void select(int from, int to)
    {
        QTextCursor c = edit()->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        edit()->setTextCursor(c);
    }
};

TEST_F(ClipEditorTest, LeavingUnchangedWritesNothing)
{
    const qint64 id = add("RTF", rtfOf("hello"));
    const qint64 before = blobRow(id);
    viewer->showClip(id);
    EXPECT_FALSE(edit()->isReadOnly());
    edit()->setFocus();
    EXPECT_TRUE(editor->save());
    EXPECT_EQ(blobRow(id), before);
    EXPECT_FALSE(editor->editorHasFocus());
}

TEST_F(ClipEditorTest, LosingTheFocusSavesTheEditedText)
{
    const qint64 id = add("Text", rtfOf("hello"));
    viewer->showClip(id);
    viewer->activateWindow();
    edit()->setFocus();
    ASSERT_TRUE(cbtest::waitFor([&] { return edit()->hasFocus(); }));
    EXPECT_TRUE(editor->editorHasFocus());
    typeAtEnd(" world");
    viewer->selectTab(ClipViewer::Tab::Comments);
    viewer->commentsBox()->setFocus();
    ASSERT_TRUE(cbtest::waitFor([&] { return !edit()->hasFocus(); }));
    EXPECT_EQ(storedText(id), "hello world");
    EXPECT_FALSE(editor->editorHasFocus());
    // The derived search text follows the editor.
    EXPECT_EQ(findClipsByText(store, "o wor"), QList<qint64>{id});
}

TEST_F(ClipEditorTest, EmptiedTextIsWrittenAndSizeIsTheRtfLength)
{
    const qint64 id = add("RTF", rtfOf("to be removed"));
    viewer->showClip(id);
    QSignalSpy saved(editor.get(), &ClipEditor::clipSaved);
    edit()->selectAll();
    edit()->textCursor().removeSelectedText();
    EXPECT_TRUE(editor->save());
    EXPECT_EQ(storedText(id), "");
    const QByteArray blob = readClipBlob(store, id);
    EXPECT_TRUE(blob.startsWith("{\\rtf"));
    EXPECT_EQ(readClip(store, id)->size, blob.size());
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved[0][2].toLongLong(), blob.size());
}

TEST_F(ClipEditorTest, MovingToAnotherClipSavesFirst)
{
    const qint64 a = add("Text", rtfOf("first"));
    const qint64 b = add("Text", rtfOf("second"));
    viewer->showClip(a);
    typeAtEnd(" edited");
    viewer->showClip(b);
    EXPECT_EQ(storedText(a), "first edited");
    EXPECT_EQ(edit()->toPlainText(), "second");
}

TEST_F(ClipEditorTest, ABoldWordAloneIsSaved)
{
    const qint64 id = add("RTF", rtfOf("plain words here"));
    viewer->showClip(id);
    select(6, 11); // "words"
    editor->editBar()->action("ebBold")->setChecked(true);
    EXPECT_TRUE(editor->save());
    TextBuffer back;
    back.loadContent(readClipBlob(store, id));
    EXPECT_EQ(back.plainText(), "plain words here");
    QTextCursor c(&back.document());
    c.setPosition(8);
    EXPECT_GE(c.charFormat().fontWeight(), QFont::Bold);
    c.setPosition(2);
    EXPECT_LT(c.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(ClipEditorTest, DropFilesStayOrBecomeText)
{
    QFile f1(dir.filePath("one.txt")), f2(dir.filePath("two.txt"));
    ASSERT_TRUE(f1.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f2.open(QIODevice::WriteOnly));
    const qint64 id = add("Drop Files", dropFilesText({f1.fileName()}).toUtf8());
    viewer->showClip(id);
    QSignalSpy saved(editor.get(), &ClipEditor::clipSaved);

    typeAtEnd(f2.fileName());
    EXPECT_TRUE(editor->save());
    EXPECT_EQ(readClip(store, id)->type, "Drop Files");

    typeAtEnd("\nnot a path");
    EXPECT_TRUE(editor->save());
    EXPECT_EQ(readClip(store, id)->type, "Text");
    ASSERT_EQ(saved.count(), 2);
    EXPECT_EQ(saved[1][1].toString(), "Text");
}

TEST_F(ClipEditorTest, AFailedSaveKeepsTheTextAndTheOldContent)
{
    const qint64 id = add("Text", rtfOf("old"));
    viewer->showClip(id);
    typeAtEnd(" new");
    store.exec("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON CLIPDATA BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    EXPECT_FALSE(editor->save());
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_TRUE(prompter.shown[0].text.contains("disk says no"));
    EXPECT_EQ(storedText(id), "old");
    EXPECT_EQ(edit()->toPlainText(), "old new");
    store.exec("DROP TRIGGER refuse");
    EXPECT_TRUE(editor->save()); // still modified: the next leave writes it
    EXPECT_EQ(storedText(id), "old new");
}

TEST_F(ClipEditorTest, NothingIsWrittenForPicturesOrWithoutAClip)
{
    editor->editView()->setPlainText("typed without a clip");
    EXPECT_TRUE(editor->save());
    EXPECT_EQ(store.scalar("SELECT count(*) FROM BLOBS").toInt(), 0);
}

TEST_F(ClipEditorTest, CaseCommandsOnSelectionAndWholeText)
{
    const qint64 id = add("RTF", rtfOf("aBc def"));
    viewer->showClip(id);
    select(0, 3);
    editor->applyCase(CaseChange::Toggle);
    EXPECT_EQ(edit()->toPlainText(), "AbC def");
    EXPECT_EQ(edit()->textCursor().selectedText(), "AbC"); // only the selection changed

    // Upper Case with nothing selected replaces the whole text and drops
    // its formatting.
    select(4, 7);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    edit()->mergeCurrentCharFormat(bold);
    QTextCursor none = edit()->textCursor();
    none.clearSelection();
    edit()->setTextCursor(none);
    editor->applyCase(CaseChange::Upper);
    EXPECT_EQ(edit()->toPlainText(), "ABC DEF");
    QTextCursor c(edit()->document());
    c.setPosition(6);
    EXPECT_LT(c.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(editor->save());
    EXPECT_EQ(storedText(id), "ABC DEF");
}

TEST_F(ClipEditorTest, ReformatAndItsUndo)
{
    const qint64 id = add("RTF", rtfOf("a  b\n  c"));
    viewer->showClip(id);
    viewer->action("vpReformat")->trigger();
    EXPECT_EQ(edit()->toPlainText(), "a b c");
    EXPECT_TRUE(editor->reformatSnapshot());
    EXPECT_TRUE(QFile::exists(dir.filePath("bak.tmp")));

    // The pop-up's Undo puts back the text from before, from the snapshot.
    viewer->action("vpUndo")->trigger();
    EXPECT_EQ(edit()->toPlainText(), "a  b\n  c");
    EXPECT_FALSE(QFile::exists(dir.filePath("bak.tmp")));

    // Typing after Reformat makes that Undo the editor's own.
    viewer->action("vpReformat")->trigger();
    typeAtEnd("!");
    EXPECT_FALSE(editor->reformatSnapshot());
    viewer->action("vpUndo")->trigger();
    EXPECT_EQ(edit()->toPlainText(), "a b c");
}

TEST_F(ClipEditorTest, FindWrapsWithOneMessageAndStartsAgainAtTheTop)
{
    const qint64 id = add("Text", rtfOf("one two one"));
    viewer->showClip(id);
    editor->findWithinClip();
    FindReplaceDialog* d = editor->findDialog();
    ASSERT_TRUE(d);
    d->setFindText("one");
    EXPECT_TRUE(editor->findNext(d));
    EXPECT_EQ(edit()->textCursor().selectionStart(), 0);
    EXPECT_TRUE(editor->findNext(d));
    EXPECT_EQ(edit()->textCursor().selectionStart(), 8);
    EXPECT_FALSE(editor->findNext(d));
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].text, "End of document reached.");
    EXPECT_EQ(edit()->textCursor().position(), 0);
    EXPECT_TRUE(editor->findNext(d));
    EXPECT_EQ(edit()->textCursor().selectionStart(), 0);
    EXPECT_EQ(prompter.shown.size(), 1);
    d->close();
}

TEST_F(ClipEditorTest, FindWithAwkwardTexts)
{
    const qint64 id = add("Text", rtfOf("a.b*c (x) [y] " + QString(10000, 'z')));
    viewer->showClip(id);
    editor->findWithinClip();
    FindReplaceDialog* d = editor->findDialog();
    struct Case {
        QString text;
        bool found;
    };
    for (const Case& c : {Case{"", false}, Case{".b*", true}, Case{"(x) [y]", true}, Case{"a.*c", false},
                          Case{QString(10000, 'z'), true}, Case{QString(10001, 'z'), false}}) {
        QTextCursor top(edit()->document());
        edit()->setTextCursor(top);
        d->setFindText(c.text);
        EXPECT_EQ(editor->findNext(d), c.found) << c.text.left(10).toStdString();
    }
}

TEST_F(ClipEditorTest, ReplaceAllWithTheSearchTextInsideEnds)
{
    const qint64 id = add("Text", rtfOf("a b a"));
    viewer->showClip(id);
    editor->replaceWithinClip();
    FindReplaceDialog* d = editor->replaceDialog();
    ASSERT_TRUE(d);
    d->setFindText("a");
    d->setReplaceText("aa");
    QTextCursor top(edit()->document());
    edit()->setTextCursor(top);
    editor->replaceAll(d);
    EXPECT_EQ(edit()->toPlainText(), "aa b aa");
    EXPECT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.lastText(), "End of document reached.");
    d->close();
    EXPECT_FALSE(editor->replaceAllRunning());
}

TEST_F(ClipEditorTest, ReplaceAllStopsWhenAnotherClipIsShown)
{
    const qint64 started = add("Text", rtfOf("a a a a a a"));
    const qint64 other = add("Text", rtfOf("a a a"));
    viewer->showClip(started);
    editor->replaceWithinClip();
    FindReplaceDialog* d = editor->replaceDialog();
    ASSERT_TRUE(d);
    d->setFindText("a");
    d->setReplaceText("x");
    select(0, 1); // the first match, found before
    // What a capture does between two replacements: its new row is selected
    // and shown.
    QTimer::singleShot(0, viewer.get(), [&] { viewer->showClip(other); });
    editor->replaceAll(d);
    d->close();
    EXPECT_EQ(viewer->shownClipId(), other);
    EXPECT_EQ(edit()->toPlainText(), "a a a");
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(storedText(other), "a a a");
    // The clip it started on keeps what was replaced before the switch.
    EXPECT_TRUE(storedText(started).startsWith("x a")) << storedText(started).toStdString();
}

TEST_F(ClipEditorTest, ToolbarFollowsTheSelection)
{
    const qint64 id = add("RTF",
                          "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 plain {\\b\\fs32 big bold}\\par"
                          "\\qc centred\\par}");
    viewer->showClip(id);
    EditBar* bar = editor->editBar();
    select(8, 9);
    EXPECT_TRUE(bar->action("ebBold")->isChecked());
    EXPECT_EQ(bar->fontSize()->value(), 16);
    EXPECT_TRUE(bar->action("ebCopy")->isEnabled());
    QTextCursor c = edit()->textCursor();
    c.setPosition(2);
    edit()->setTextCursor(c);
    EXPECT_FALSE(bar->action("ebBold")->isChecked());
    EXPECT_EQ(bar->fontSize()->value(), 10);
    EXPECT_FALSE(bar->action("ebCopy")->isEnabled());
    EXPECT_FALSE(bar->action("ebCut")->isEnabled());
    EXPECT_TRUE(bar->action("ebLeft")->isChecked());
    c.movePosition(QTextCursor::End);
    edit()->setTextCursor(c);
    EXPECT_TRUE(bar->action("ebCenter")->isChecked());
    // Toggling bullets and back leaves no list behind.
    bar->action("ebBullets")->setChecked(true);
    EXPECT_TRUE(edit()->textCursor().currentList());
    bar->action("ebBullets")->setChecked(false);
    EXPECT_FALSE(edit()->textCursor().currentList());
}

TEST_F(ClipEditorTest, AHugePasteIsRefused)
{
    const qint64 id = add("Text", rtfOf("small"));
    viewer->showClip(id);
    auto* view = qobject_cast<ClipTextView*>(edit());
    ASSERT_TRUE(view && view->acceptPaste);
    QMimeData big;
    big.setData("text/plain", QByteArray(ClipEditor::kMaxPasteChars + 1, 'x'));
    EXPECT_FALSE(view->acceptPaste(&big));
    EXPECT_EQ(prompter.shown.size(), 1);
    QMimeData ok;
    ok.setText("fine");
    EXPECT_TRUE(view->acceptPaste(&ok));
}

TEST_F(ClipEditorTest, ALargeClipOpensEditsAndSaves)
{
    const QString big = QString("The quick brown fox. ").repeated(200000); // 4.2 million characters
    const qint64 id = add("Text", big.toUtf8());
    viewer->showClip(id);
    EXPECT_EQ(edit()->document()->characterCount() - 1, big.size());
    typeAtEnd("END");
    EXPECT_TRUE(editor->save());
    EXPECT_EQ(findClipsByText(store, "fox. END"), QList<qint64>{id});
}

// Pictures of the editor for a person to look at (CB_SCREENSHOT_DIR).
TEST_F(ClipEditorTest, Screenshots)
{
    const QString out = qEnvironmentVariable("CB_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set CB_SCREENSHOT_DIR to write screenshots";
    QDir().mkpath(out);
    const qint64 id = add("RTF",
                          "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 {\\b Meeting notes}\\par "
                          "Bring the {\\i quarterly} figures and the draft agenda.\\par}");
    viewer->showClip(id);
    select(0, 7);
    QTest::qWait(50);
    EXPECT_TRUE(viewer->grab().save(QDir(out).filePath("editor.png")));
    editor->findWithinClip();
    editor->findDialog()->setFindText("figures");
    QTest::qWait(50);
    EXPECT_TRUE(editor->findDialog()->grab().save(QDir(out).filePath("editor-find.png")));
    editor->replaceWithinClip();
    editor->replaceDialog()->setReplaceText("numbers");
    QTest::qWait(50);
    EXPECT_TRUE(editor->replaceDialog()->grab().save(QDir(out).filePath("editor-replace.png")));
}
