// Capture acting on the rules' outcome: transfer, ignore, comments,
// replacements of text and name, the paste-window request, broken patterns.
#include "rules/RuleMessages.h"
#include "rules/RuleRecord.h"

#include "CaptureFixture.h"

using namespace cb;
using namespace cbtest;

namespace {

class CaptureRules : public CaptureFixture {
protected:
    void SetUp() override
    {
        CaptureFixture::SetUp();
        // Rows 1..3; the fixture's default category is 2.
        for (const char* name : {"One", "Default", "Work"})
            store.exec("INSERT INTO CATEGORIES (ParentID, CatName, PurgeOpts) VALUES (0, ?, 'N00000')",
                       {QString::fromLatin1(name)});
        QObject::connect(cycle.get(), &CaptureCycle::pasteWindowRequested, cycle.get(),
                         [this](const QString& t) { pasteRequests << t; });
    }
    // Field1 "0" (Text) contains value.
    void rule(const QString& name, const QString& value, const QString& folder, const QString& prompt = "0",
              const QString& paste = "", const QString& src = "", const QString& dst = "")
    {
        store.exec("INSERT INTO RULES VALUES (?,'0','0',?,'-','-','','0',?,?,?,?,?)",
                   {name, value, folder, prompt, paste, src, dst});
        QStringList seq = readRuleSeq(store);
        seq << name;
        writeRuleSeq(store, seq);
    }
    QStringList pasteRequests;
};

} // namespace

TEST_F(CaptureRules, TransferIgnoreAndDefault)
{
    rule("to work", "report", "3");
    rule("drop", "password", "", "0", "Somewhere");
    copyText("monthly report");
    copyText("my password is x");
    copyText("anything else");
    ASSERT_EQ(clips(3).size(), 1);
    EXPECT_EQ(clips(3).first().name, "monthly report");
    ASSERT_EQ(clips(kDefaultCat).size(), 1);
    EXPECT_EQ(clips(kDefaultCat).first().name, "anything else");
    EXPECT_EQ(clipCount(), 2);
    // The ignored clip still asks for its paste.
    EXPECT_EQ(pasteRequests, QStringList{"Somewhere"});
}

TEST_F(CaptureRules, SwitchOffFilesEverythingInTheDefault)
{
    rule("to work", "report", "3");
    session.rulesEnabled = false;
    copyText("monthly report");
    EXPECT_EQ(clips(kDefaultCat).size(), 1);
    EXPECT_TRUE(clips(3).isEmpty());
}

TEST_F(CaptureRules, PromptWritesTheComment)
{
    rule("ask", "note", "3", "1");
    prompter.inputs.enqueue(QStringLiteral("why I kept it"));
    copyText("a note");
    ASSERT_EQ(clips(3).size(), 1);
    EXPECT_EQ(clips(3).first().notes, "why I kept it\r\n");

    // The window's own prompt, when one is plugged in, replaces the input box.
    creator->setCommentsPrompt([] { return std::optional<QString>("from the form\r\n"); });
    copyText("another note");
    EXPECT_EQ(clips(3).first().notes, "from the form\r\n");
    EXPECT_EQ(prompter.inputPrompts.size(), 1);
}

TEST_F(CaptureRules, ReplacementsOnTextAndName)
{
    rule("rewrite", "id", "3", "0", "", "id-(\\d+)\r", "ID#$1\r");
    copyText("see id-42 and id-7");
    ASSERT_EQ(clips(3).size(), 1);
    const ClipRecord c = clips(3).first();
    EXPECT_EQ(c.name, "see ID#42 and ID#7");
    EXPECT_EQ(plainTextOf(c.rowId), "see ID#42 and ID#7");
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(CaptureRules, BrokenPatternStoresUnreplacedAndSaysWhichRule)
{
    rule("bad one", "x", "3", "0", "", "ok\r(unclosed\r", "y\rz\r");
    copyText("x ok (unclosed");
    ASSERT_EQ(clips(3).size(), 1);
    EXPECT_EQ(plainTextOf(clips(3).first().rowId), "x ok (unclosed");
    EXPECT_EQ(clips(3).first().name, "x ok (unclosed");
    ASSERT_EQ(prompter.shown.size(), 1);
    const QString msg = prompter.shown.first().text;
    EXPECT_TRUE(msg.contains("\"bad one\"")) << msg.toStdString();
    EXPECT_TRUE(msg.contains("missing closing parenthesis")) << msg.toStdString();
    EXPECT_TRUE(msg.contains(kStoredUnreplaced));
}

TEST_F(CaptureRules, RunawayPatternStoresUnreplaced)
{
    rule("slow", "ab", "3", "0", "", "^(\\w+\\s?)*$\r", "gone\r");
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("ab ");
    text += QLatin1Char('!');
    copyText(text);
    ASSERT_EQ(clips(3).size(), 1);
    EXPECT_EQ(plainTextOf(clips(3).first().rowId), text);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_TRUE(prompter.shown.first().text.contains("\"slow\""));
}

TEST_F(CaptureRules, DeletedCategoryFallsBackToTheDefault)
{
    rule("old", "x", "77");
    copyText("x marks");
    EXPECT_EQ(clips(kDefaultCat).size(), 1);
}

TEST_F(CaptureRules, PicturesSeeEmptyTextAndTypeTests)
{
    store.exec("INSERT INTO RULES VALUES ('pics','6','-','','-','-','','0','3','0','','.\r','x\r')");
    writeRuleSeq(store, {"pics"});
    offer({{QStringLiteral("image/png"), pngBytes(4, 4)}});
    ASSERT_EQ(clips(3).size(), 1);
    EXPECT_EQ(clips(3).first().type, "Bitmap");
}
