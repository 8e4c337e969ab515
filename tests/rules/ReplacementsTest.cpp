// The replacement engine under hostile patterns and texts.
#include "rules/ApplyRules.h"
#include "rules/ReplaceAllPatterns.h"

#include "RulesFixture.h"

using namespace cb;
using namespace rulestest;

TEST(Replacements, BrokenPatternNamesTheEngineError)
{
    try {
        Replacements r({{QStringLiteral("ok"), QString()}, {QStringLiteral("(ab"), QStringLiteral("x")}});
        FAIL() << "compiled";
    } catch (const PatternError& e) {
        EXPECT_EQ(e.pattern(), "(ab");
        EXPECT_TRUE(e.engineMessage().contains("missing closing parenthesis")) << e.engineMessage().toStdString();
    }
}

TEST(Replacements, RunawayBacktrackingEndsWithAnError)
{
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("ab ");
    text += QLatin1Char('!');
    const Replacements r({{QStringLiteral("^(\\w+\\s?)*$"), QStringLiteral("x")}});
    EXPECT_THROW(r.apply(text), PatternError);
}

TEST(Replacements, EmptyMatchesFollowPerl)
{
    EXPECT_EQ(replaceAllPatterns("abc", "x*", "-"), "-a-b-c-");
    EXPECT_EQ(replaceAllPatterns("aaa", "a*", "x"), "xx");
    // Never inside a surrogate pair.
    EXPECT_EQ(replaceAllPatterns("a😀b", {{QString(""), QString(".")}}), ".a.😀.b.");
    EXPECT_EQ(replaceAllPatterns("ÄÖ straße", "ä|ö|SS", "_"), "__ straße");
}

TEST(Replacements, AnEmptyPatternWithAnEmptyTemplateIsNoReplacement)
{
    using Pairs = QList<QPair<QString, QString>>;
    struct Case {
        const char* sources;
        const char* targets;
        Pairs pairs;
        QPair<QString, QString> stored; // what a rule saved with these boxes holds
    };
    const Case cases[] = {
        {"\r", "\r", {}, {"", ""}},
        {"", "\r", {}, {"", ""}},
        {"\r\r", "", {}, {"", ""}},
        {"a\r", "b\r", {{"a", "b"}}, {"a\r", "b\r"}},
        {"a", "", {{"a", ""}}, {"a", ""}},
        // An empty pattern with a template still inserts it everywhere.
        {"\r", "-\r", {{"", "-"}}, {"\r", "-\r"}},
        {"a\r\rb\r", "x\r\ry\r", {{"a", "x"}, {"b", "y"}}, {"a\rb\r", "x\ry\r"}},
    };
    for (const Case& c : cases) {
        const QString src = QString::fromLatin1(c.sources), tgt = QString::fromLatin1(c.targets);
        EXPECT_EQ(replacementPairs(src, tgt), c.pairs) << c.sources;
        EXPECT_EQ(storedReplacementTexts(src, tgt), c.stored) << c.sources;
    }
}

TEST(Replacements, HugeInputs)
{
    QStringList words;
    for (int i = 0; i < 10000; ++i)
        words << QStringLiteral("w%1x").arg(i);
    EXPECT_EQ(replaceAllPatterns("a w999x b w5x", words.mid(0, 1000).join(QLatin1Char('|')), "#"), "a # b #");
    // Beyond the engine's size limit: refused with its message, never a crash.
    try {
        EXPECT_EQ(replaceAllPatterns("a w9999x", words.join(QLatin1Char('|')), "#"), "a #");
    } catch (const PatternError& e) {
        EXPECT_TRUE(e.engineMessage().contains("too large")) << e.engineMessage().toStdString();
        EXPECT_LT(qstrlen(e.what()), 400u);
    }

    const QString big(100000, QLatin1Char('q'));
    EXPECT_EQ(replaceAllPatterns(big, "q", "").size(), 0);
    EXPECT_THROW(replaceAllPatterns("abc", big, "x"), PatternError); // over the engine's size limit
}

class RulesBadInput : public RulesFixture {};

TEST_F(RulesBadInput, HugeAndOddRowsDoNotCrash)
{
    const QString huge(100000, QLatin1Char('v'));
    addRule({.name = "huge", .field1 = "0", .op1 = "0", .val1 = huge, .field2 = "0", .op2 = "0", .val2 = huge,
             .logic = "1", .folder = huge, .prompt = huge, .pasteWin = huge, .repSrc = huge, .repNew = huge});
    addRule({.name = "nulls"});
    store.exec("UPDATE RULES SET Field1=NULL, Op1=NULL, Logic=NULL WHERE Name='nulls'");
    QStringList order;
    for (int i = 0; i < 10000; ++i)
        order << QStringLiteral("missing %1").arg(i);
    order << "nulls" << "" << "huge" << "huge";
    setOrder(order);

    NewClipFacts clip{QString(huge).append('!'), "w", "", "n", "Text"};
    const RuleOutcome out = applyRules(store, clip, session);
    EXPECT_EQ(out.ruleName, "huge");
    EXPECT_EQ(out.categoryId, kDefaultCat); // "vvv…" names no category
    EXPECT_FALSE(out.promptComments);
}
