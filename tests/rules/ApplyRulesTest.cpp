// Evaluation of the rules on a real database: order, conditions, logic,
// actions and the replacement each matching rule carries.
#include "rules/ApplyRules.h"
#include "rules/ReplaceAllPatterns.h"

#include "RulesFixture.h"

using namespace cb;
using namespace rulestest;

namespace {

NewClipFacts textClip(const QString& text, const QString& window = "Editor", const QString& url = "",
                      const QString& name = "")
{
    return {text, window, url, name.isEmpty() ? text.left(20) : name, QStringLiteral("Text")};
}

NewClipFacts typed(const char* type)
{
    return {QString(), QStringLiteral("Paint"), QString(), QStringLiteral("picture"), QString::fromLatin1(type)};
}

struct Case {
    const char* what;
    QList<Row> rules;
    NewClipFacts clip;
    qint64 category = 1;      // expected
    bool drop = false;
    bool prompt = false;
    QString paste;
    QString text;             // the clip text after the replacements (null: unchanged)
    QString rule;             // the rule that acted
    bool enabled = true;
    QStringList order;        // RuleSeq; the rules' names in their order when empty
};

class ApplyRulesTable : public RulesFixture {};

} // namespace

TEST_F(ApplyRulesTable, EdgeCases)
{
    const Row toWork{.name = "work", .field1 = "1", .op1 = "0", .val1 = "word", .folder = "3"};
    const QList<Case> cases = {
        {"switch off: default category, nothing else", {{.name = "all", .field1 = "4", .op1 = "-", .folder = "3",
             .prompt = "1", .pasteWin = "X", .repSrc = "a", .repNew = "b"}},
         textClip("abc"), 1, false, false, "", "abc", "", false},
        {"letters compared without case", {toWork}, textClip("x", "Word Document"), 3, false, false, "", "x", "work"},
        {"only a-z fold: é is not É", {{.name = "e", .field1 = "1", .op1 = "0", .val1 = "é", .folder = "3"}},
         textClip("x", "CAFÉ"), 1},
        {"value trimmed of spaces, tabs and controls",
         {{.name = "t", .field1 = "0", .op1 = "2", .val1 = " \t\x01hello\r\n ", .folder = "4"}},
         textClip("Hello"), 4, false, false, "", "Hello", "t"},
        {"clip field not trimmed", {{.name = "t", .field1 = "0", .op1 = "2", .val1 = "hello", .folder = "4"}},
         textClip(" hello"), 1},
        {"spaces-only value: contains never matches", {{.name = "s", .field1 = "0", .op1 = "0", .val1 = "   ", .folder = "3"}},
         textClip("a b"), 1},
        {"spaces-only value: does not contain always matches",
         {{.name = "s", .field1 = "0", .op1 = "1", .val1 = "   ", .folder = "3"}}, textClip("a b"), 3, false, false, "", "a b", "s"},
        {"is equal to / does not equal", {{.name = "ne", .field1 = "3", .op1 = "3", .val1 = "other", .folder = "4"}},
         textClip("x", "w", "", "Name"), 4, false, false, "", "x", "ne"},
        {"Is Image matches a bitmap", {{.name = "img", .field1 = "6", .op1 = "-", .folder = "4"}}, typed("Bitmap"), 4,
         false, false, "", "", "img"},
        {"Is Image matches a metafile", {{.name = "img", .field1 = "6", .op1 = "-", .folder = "4"}}, typed("Metafile"), 4,
         false, false, "", "", "img"},
        {"Is Image does not match text", {{.name = "img", .field1 = "6", .op1 = "-", .folder = "4"}}, textClip("a"), 1},
        {"Is DropFile / Is RTF", {{.name = "rtf", .field1 = "5", .op1 = "-", .folder = "3"},
                                  {.name = "files", .field1 = "7", .op1 = "-", .folder = "4"}},
         typed("Drop Files"), 4, false, false, "", "", "files"},
        {"first match wins", {{.name = "one", .field1 = "0", .op1 = "0", .val1 = "a", .folder = "3"},
                              {.name = "two", .field1 = "0", .op1 = "0", .val1 = "a", .folder = "4", .prompt = "1"}},
         textClip("abc"), 3, false, false, "", "abc", "one"},
        {"And with URL does not contain", {{.name = "and", .field1 = "0", .op1 = "0", .val1 = "a", .field2 = "2",
                                            .op2 = "1", .val2 = "x", .logic = "1", .folder = "4"}},
         textClip("abc", "w", "http://host/"), 4, false, false, "", "abc", "and"},
        {"And with URL that contains x", {{.name = "and", .field1 = "0", .op1 = "0", .val1 = "a", .field2 = "2",
                                           .op2 = "1", .val2 = "x", .logic = "1", .folder = "4"}},
         textClip("abc", "w", "http://x/"), 1},
        {"And with Name does not contain", {{.name = "and", .field1 = "0", .op1 = "0", .val1 = "a", .field2 = "3",
                                             .op2 = "1", .val2 = "x", .logic = "1", .folder = "4"}},
         textClip("abc", "w", "", "plain"), 4, false, false, "", "abc", "and"},
        {"Or: second condition alone", {{.name = "or", .field1 = "0", .op1 = "0", .val1 = "zzz", .field2 = "1",
                                         .op2 = "0", .val2 = "edit", .logic = "2", .folder = "3"}},
         textClip("abc", "Editor"), 3, false, false, "", "abc", "or"},
        {"Logic 0 ignores the second condition", {{.name = "l0", .field1 = "0", .op1 = "0", .val1 = "a", .field2 = "0",
                                                   .op2 = "0", .val2 = "zzz", .logic = "0", .folder = "3"}},
         textClip("abc"), 3, false, false, "", "abc", "l0"},
        {"blank FolderName drops; the later rule does not run",
         {{.name = "drop", .field1 = "0", .op1 = "0", .val1 = "secret", .folder = "  ", .pasteWin = "Target"},
          {.name = "later", .field1 = "0", .op1 = "0", .val1 = "secret", .folder = "3", .prompt = "1"}},
         textClip("my secret"), 0, true, false, "Target", "my secret", "drop"},
        {"a rule that does not match leaves nothing behind",
         {{.name = "no", .field1 = "0", .op1 = "0", .val1 = "zzz", .folder = "3", .prompt = "1", .pasteWin = "W",
           .repSrc = "a", .repNew = "b"}},
         textClip("abc"), 1, false, false, "", "abc"},
        {"prompt and paste window", {{.name = "p", .field1 = "0", .op1 = "0", .val1 = "a", .folder = "3", .prompt = "1",
                                      .pasteWin = "Target App"}},
         textClip("abc"), 3, false, true, "Target App", "abc", "p"},
        {"a to b then b to c", {{.name = "r", .field1 = "4", .op1 = "-", .folder = "3", .repSrc = "a\rb\r", .repNew = "b\rc\r"}},
         textClip("ab"), 3, false, false, "", "cc", "r"},
        {"empty replacement deletes", {{.name = "r", .field1 = "4", .op1 = "-", .folder = "3", .repSrc = "\\d", .repNew = ""}},
         textClip("a1b22c"), 3, false, false, "", "abc", "r"},
        {"$2-$1", {{.name = "r", .field1 = "4", .op1 = "-", .folder = "3", .repSrc = "(\\d+)-(\\d+)", .repNew = "$2-$1"}},
         textClip("12-34"), 3, false, false, "", "34-12", "r"},
        {"named group", {{.name = "r", .field1 = "4", .op1 = "-", .folder = "3", .repSrc = "(?<user>\\w+)@(?<host>\\w+)",
                          .repNew = "$<host>:$<user>"}},
         textClip("me@home"), 3, false, false, "", "home:me", "r"},
        {"escapes", {{.name = "r", .field1 = "4", .op1 = "-", .folder = "3", .repSrc = "-",
                      .repNew = "\\n\\r\\t\\a\\b\\e\\f\\v\\x41\\x7\\$\\\\"}},
         textClip("a-b"), 3, false, false, "", "a\n\r\t\a\b\x1b\f\vA\x07$\\b", "r"},
        {"missing group and name insert nothing", {{.name = "r", .field1 = "4", .op1 = "-", .folder = "3",
                                                    .repSrc = "b", .repNew = "[$99$<nope>$1]"}},
         textClip("abc"), 3, false, false, "", "a[]c", "r"},
        {"case-insensitive, dot matches a line break", {{.name = "r", .field1 = "4", .op1 = "-", .folder = "3",
                                                         .repSrc = "A.B", .repNew = "x"}},
         textClip("a\nb"), 3, false, false, "", "x", "r"},
        {"category deleted since: default", {{.name = "gone", .field1 = "4", .op1 = "-", .folder = "99"}},
         textClip("a"), 1, false, false, "", "a", "gone"},
        {"FolderName that is no number: default", {{.name = "odd", .field1 = "4", .op1 = "-", .folder = "Work"}},
         textClip("a"), 1, false, false, "", "a", "odd"},
        {"FolderName with spaces around", {{.name = "sp", .field1 = "4", .op1 = "-", .folder = " 4 "}},
         textClip("a"), 4, false, false, "", "a", "sp"},
        {"codes out of range never match",
         {{.name = "f9", .field1 = "9", .op1 = "0", .val1 = "a", .folder = "3"},
          {.name = "o9", .field1 = "0", .op1 = "7", .val1 = "a", .folder = "3"},
          {.name = "dash", .field1 = "-", .op1 = "-", .folder = "3"},
          {.name = "empty", .field1 = "", .op1 = "", .folder = "3"},
          {.name = "l9", .field1 = "4", .op1 = "-", .logic = "9", .folder = "3"},
          {.name = "lempty", .field1 = "4", .op1 = "-", .logic = "", .folder = "3"}},
         textClip("abc"), 1},
        {"names compared exactly; blanks, duplicates and missing rows skipped",
         {{.name = "Exact", .field1 = "4", .op1 = "-", .folder = "4"}, {.name = "other", .field1 = "0", .op1 = "0",
                                                                        .val1 = "zzz", .folder = "3"}},
         textClip("abc"), 4, false, false, "", "abc", "Exact", true,
         {"", "exact", "missing", "other", "other", "Exact"}},
        {"rules outside RuleSeq never run", {{.name = "hidden", .field1 = "4", .op1 = "-", .folder = "3"}},
         textClip("abc"), 1, false, false, "", "abc", "", true, {"unknown"}},
        {"quotes, percent and line breaks in names and values",
         {{.name = "it's 100% \"sure\"", .field1 = "0", .op1 = "0", .val1 = "'%\"", .folder = "3"}},
         textClip("say '%\" now"), 3, false, false, "", "say '%\" now", "it's 100% \"sure\""},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store.exec("DELETE FROM RULES");
        addRules(c.rules);
        if (!c.order.isEmpty())
            setOrder(c.order);
        session.rulesEnabled = c.enabled;
        const RuleOutcome out = applyRules(store, c.clip, session);
        EXPECT_EQ(out.categoryId, c.category);
        EXPECT_EQ(out.drop, c.drop);
        EXPECT_EQ(out.promptComments, c.prompt);
        EXPECT_EQ(out.pasteWindow, c.paste);
        EXPECT_EQ(out.ruleName, c.rule);
        EXPECT_EQ(out.matched, !c.rule.isEmpty());
        if (!out.matched)
            EXPECT_TRUE(out.replacements.isEmpty());
        EXPECT_EQ(replaceAllPatterns(c.clip.text, out.replacements), c.text.isNull() ? c.clip.text : c.text);
    }
}

TEST_F(ApplyRulesTable, ARuleSavedWithEmptyReplacementBoxesCarriesNoReplacement)
{
    // As an earlier editor stored a rule re-saved without replacements.
    addRules({{.name = "rtf", .field1 = "0", .op1 = "0", .val1 = "a", .folder = "3", .repSrc = "\r",
               .repNew = "\r"}});
    const RuleOutcome out = applyRules(store, textClip("abc"), session);
    EXPECT_TRUE(out.matched);
    EXPECT_EQ(out.categoryId, 3);
    EXPECT_TRUE(out.replacements.isEmpty());
}
