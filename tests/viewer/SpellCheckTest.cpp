// Spell checking with the installed en_US dictionary: suggestions, the
// user's own words kept for the next run, quoted lines, the interactive
// check in the editor and the live marking of unknown words.
#include "platform/sim/ScriptedPrompter.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/Preferences.h"
#include "store/SchemaUpgrade.h"
#include "store/SessionState.h"
#include "viewer/ClipEditor.h"
#include "viewer/ClipViewer.h"
#include "viewer/SpellCheckDialog.h"
#include "viewer/SpellChecker.h"
#include "viewer/SpellHighlighter.h"

#include "EditorFixture.h"
#include "TestSupport.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace cb;

namespace {

// Whether the live marking underlines the text at this position.
bool marked(QTextDocument* doc, int position)
{
    const QTextBlock block = doc->findBlock(position);
    const int at = position - block.position();
    for (const QTextLayout::FormatRange& r : block.layout()->formats())
        if (at >= r.start && at < r.start + r.length &&
            r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
            return true;
    return false;
}

} // namespace

TEST(SpellChecker, SuggestsAndRemembersTheUsersWords)
{
    QTemporaryDir dir;
    {
        SpellChecker checker(dir.path());
        ASSERT_TRUE(checker.isReady()) << "the en_US dictionary is installed with the program's dependencies";
        EXPECT_TRUE(checker.isCorrect("receive"));
        EXPECT_FALSE(checker.isCorrect("recieve"));
        EXPECT_TRUE(checker.suggestions("recieve").contains("receive"));
        EXPECT_TRUE(checker.isCorrect("1234"));
        EXPECT_TRUE(checker.isCorrect("B2B"));
        EXPECT_TRUE(checker.isCorrect("Cuttlebox")); // the program's own name
        EXPECT_FALSE(checker.isCorrect("Cuttleboxy"));
        checker.addWord("Cuttleboxy");
        EXPECT_TRUE(checker.isCorrect("Cuttleboxy"));
        checker.ignoreAll("zzxq");
        EXPECT_TRUE(checker.isCorrect("zzxq"));
    }
    // The next run: the added word is known, the ignored one is not.
    SpellChecker again(dir.path());
    EXPECT_TRUE(again.isCorrect("Cuttleboxy"));
    EXPECT_FALSE(again.isCorrect("zzxq"));
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath("custom.dic")));
    // Removing it in the options makes it unknown again.
    again.setCustomWords({});
    EXPECT_FALSE(again.isCorrect("Cuttleboxy"));
    EXPECT_TRUE(installedDictionaries().contains("en_US"));
}

// The dictionary is read when first needed, not when the checker is made; a
// read on the worker thread keeps the words added before and during it.
TEST(SpellChecker, ReadsTheDictionaryWhenFirstNeededKeepingWordsAddedMeanwhile)
{
    QTemporaryDir dir;
    SpellChecker checker(dir.path());
    EXPECT_FALSE(checker.isLoaded());
    checker.addWord("Cuttleboxa"); // before any read
    EXPECT_FALSE(checker.isLoaded());
    checker.loadInBackground();
    checker.addWord("Cuttleboxb"); // while it is being read
    checker.ignoreAll("zzxq");
    QSignalSpy loaded(&checker, &SpellChecker::loaded);
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_TRUE(checker.isLoaded());
    for (const char* word : {"Cuttleboxa", "Cuttleboxb", "zzxq", "Cuttlebox", "receive"})
        EXPECT_TRUE(checker.isCorrect(word)) << word;
    EXPECT_FALSE(checker.isCorrect("recieve"));

    // An answer wanted while the worker reads waits for it.
    SpellChecker waiting(dir.path());
    waiting.loadInBackground();
    EXPECT_FALSE(waiting.isCorrect("recieve"));
    EXPECT_TRUE(waiting.isCorrect("Cuttleboxb"));
    EXPECT_TRUE(waiting.suggestions("recieve").contains("receive"));

    // Read at once when nothing read it before.
    SpellChecker direct(dir.path());
    EXPECT_TRUE(direct.suggestions("recieve").contains("receive"));
    EXPECT_TRUE(direct.isLoaded());

    // A change of dictionary after the read reads the new one, keeping the
    // user's words; a checker dropped while reading waits for its worker.
    checker.setDictionary("en_GB");
    checker.setDictionary("en_US");
    EXPECT_FALSE(checker.isCorrect("recieve"));
    EXPECT_TRUE(checker.isCorrect("Cuttleboxa"));
    {
        SpellChecker dropped(dir.path());
        dropped.loadInBackground();
    }
}

TEST(SpellChecker, WordsSkipQuotedLines)
{
    const QString text = QStringLiteral("first line isn't\n> quoted wrng text\n  > also quoted\nlast wrd");
    QStringList words;
    for (const SpellWord& w : spellWords(text))
        words << w.word;
    EXPECT_EQ(words, (QStringList{"first", "line", "isn't", "last", "wrd"}));
    EXPECT_EQ(spellWords(text).last().start, int(text.indexOf("wrd")));
}

class SpellEditor : public ::testing::Test, protected cbtest::EditorWorld {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        open({600, 300});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
    }
    qint64 addText(const QString& text)
    {
        TextBuffer b;
        b.setRich(true);
        b.setPlainText(text, QFont("Arial", 10));
        return add("Text", b.saveContent());
    }
};

TEST_F(SpellEditor, CheckOffersSuggestionsAndChangeReplaces)
{
    viewer->showClip(addText("I recieve mail\n> quoted mistak\nand Cuttleboxy notes"));
    QTextCursor caret(editor->editView()->document());
    caret.setPosition(3);
    editor->editView()->setTextCursor(caret);
    editor->spellCheck();
    SpellCheckDialog* d = editor->spellDialog();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->currentWord(), "recieve");
    EXPECT_FALSE(d->suggestionList()->findItems("receive", Qt::MatchExactly).isEmpty());
    EXPECT_TRUE(d->context()->toPlainText().contains("I recieve mail"));
    d->changeTo()->setText("receive");
    d->change();
    EXPECT_TRUE(editor->editView()->toPlainText().startsWith("I receive mail"));
    // The quoted line is passed over.
    EXPECT_EQ(d->currentWord(), "Cuttleboxy");
    d->add();
    EXPECT_FALSE(d->isVisible());
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.lastText(), "The spelling check is complete.");
    EXPECT_EQ(editor->editView()->textCursor().position(), 3); // the caret is back
    // A word added is known in the next run.
    SpellChecker next(dir.path());
    EXPECT_TRUE(next.isCorrect("Cuttleboxy"));
}

TEST_F(SpellEditor, LiveMarkingFollowsTheDictionary)
{
    // Making the editor and switching marking on read no dictionary.
    EXPECT_FALSE(editor->spellChecker().isLoaded());
    editor->setLiveSpelling(true);
    viewer->showClip(addText("good wordz here\n> quoted wordz"));
    QTextDocument* doc = editor->editView()->document();
    const QString text = doc->toPlainText();
    // Marked once the dictionary read on the worker thread arrives.
    ASSERT_TRUE(cbtest::waitFor([&] { return marked(doc, int(text.indexOf("wordz")) + 1); }, 10000));
    EXPECT_TRUE(editor->spellChecker().isLoaded());
    EXPECT_FALSE(marked(doc, 1));
    EXPECT_FALSE(marked(doc, int(text.lastIndexOf("wordz")) + 1)); // quoted
    // Marking is not an edit.
    EXPECT_FALSE(doc->isModified());

    editor->spellChecker().addWord("wordz");
    editor->refreshSpelling();
    EXPECT_FALSE(marked(doc, int(text.indexOf("wordz")) + 1));

    editor->setLiveSpelling(false);
    editor->editView()->moveCursor(QTextCursor::End);
    editor->editView()->insertPlainText(" mispeled");
    EXPECT_FALSE(marked(doc, doc->characterCount() - 3));
}

TEST_F(SpellEditor, LiveMarkingChecksTheLinesOnShowAndTheRestAsTheyComeIntoView)
{
    editor->setLiveSpelling(true);
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += QString("line %1 has a wordz in it\n").arg(i);
    viewer->showClip(addText(text));
    QTextEdit* view = editor->editView();
    QTextDocument* doc = view->document();
    const auto wordzOfLine = [&](int line) {
        const QTextBlock b = doc->findBlockByNumber(line);
        return b.position() + int(b.text().indexOf("wordz")) + 1;
    };
    ASSERT_TRUE(cbtest::waitFor([&] { return marked(doc, wordzOfLine(0)); }, 10000));
    EXPECT_FALSE(marked(doc, wordzOfLine(2990))); // far below: not checked on opening

    // Scrolled to the end, the lines there are checked (once the layout has
    // reached them: about a second here, longer on a busy machine).
    view->moveCursor(QTextCursor::End);
    view->ensureCursorVisible();
    ASSERT_TRUE(cbtest::waitFor([&] { return marked(doc, wordzOfLine(2990)); }, 20000));
    // A word typed far down is marked as typed; a change of dictionary reaches it.
    view->insertPlainText("anotherz");
    EXPECT_TRUE(marked(doc, doc->characterCount() - 3));
    editor->spellChecker().addWord("wordz");
    editor->refreshSpelling();
    EXPECT_FALSE(marked(doc, wordzOfLine(2990)));
}

// A picture of the dialog for a person to look at (CB_SCREENSHOT_DIR).
TEST_F(SpellEditor, Screenshot)
{
    const QString out = qEnvironmentVariable("CB_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set CB_SCREENSHOT_DIR to write screenshots";
    editor->setLiveSpelling(true);
    viewer->showClip(addText("Please recieve the attached documants before Friday."));
    editor->spellCheck();
    QTest::qWait(50);
    EXPECT_TRUE(editor->spellDialog()->grab().save(QDir(out).filePath("spell-check.png")));
    EXPECT_TRUE(viewer->grab().save(QDir(out).filePath("editor-live-spelling.png")));
}

// The user's auto-correct list applies while typing: the word before a space,
// punctuation or a new line is replaced, and one Undo brings back what was
// typed.
TEST_F(SpellEditor, AutoCorrectWhileTyping)
{
    editor->spellChecker().addAutoCorrection("teh", "the");
    editor->spellChecker().addAutoCorrection("recieve", "receive");
    viewer->showClip(addText(""));
    QTextEdit* view = editor->editView();
    ASSERT_FALSE(view->isReadOnly());
    view->setFocus();

    struct Case {
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {"teh ", "the "},
        {"teh,", "the,"},
        {"I recieve.", "I receive."},
        {"tehx ", "tehx "},      // only whole words
        {"Teh ", "Teh "},        // the list is matched as written
        {"teh", "teh"},          // nothing ends the word yet
        {"don't teh!", "don't the!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        view->clear();
        QTest::keyClicks(view, QString::fromUtf8(c.typed));
        EXPECT_EQ(view->toPlainText(), QString::fromUtf8(c.expected));
    }

    // A new line ends the word too.
    view->clear();
    QTest::keyClicks(view, "teh");
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(view->toPlainText(), "the\n");

    // One Undo: the typed word and nothing else comes back.
    view->clear();
    QTest::keyClicks(view, "see teh");
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(view->toPlainText(), "see the ");
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view->toPlainText(), "see teh");

    // The correction is saved with the clip like any edit.
    EXPECT_TRUE(view->document()->isModified());
}
