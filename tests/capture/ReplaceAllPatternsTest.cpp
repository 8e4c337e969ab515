// The rules' text replacement, used by capture for a clip's text and name.
#include "rules/ReplaceAllPatterns.h"

#include <gtest/gtest.h>

using namespace cb;

TEST(ReplaceAllPatterns, Table)
{
    struct Case { QString text; QString sources; QString targets; QString out; };
    const Case cases[] = {
        {"abc", "", "", "abc"},
        {"ab", "a\rb\r", "b\rc\r", "cc"},                  // each pair on the previous result
        {"a1b22c", "\\d", "", "abc"},                      // missing target: delete
        {"12-34", "(\\d+)-(\\d+)", "$2-$1", "34-12"},
        {"Hello", "h", "J", "Jello"},                      // case-insensitive
        {"a\nb", "a.b", "x", "x"},                         // dot matches a line break
        {"abc", "b", "[$0]", "a[b]c"},
        {"abc", "(?<mid>b)", "<$<mid>>", "a<b>c"},
        {"a-b", "-", "\\t\\n\\x41\\q", "a\t\nAqb"},
        {"abc", "b", "$x", "a$xc"},                        // $ before a letter stays
        {"abc", "(b)", "$12", "ab2c"},                     // group 12 absent: $1 then 2
        {"aaa", "a*", "x", "xx"},                          // empty match after the run
        {"abc", "b\r\nc", "1\r\n2", "a12"},                // CR LF lists
    };
    for (const Case& c : cases)
        EXPECT_EQ(replaceAllPatterns(c.text, c.sources, c.targets), c.out)
            << c.text.toStdString() << " / " << c.sources.toStdString();
}

TEST(ReplaceAllPatterns, InvalidPatternThrows)
{
    EXPECT_THROW(replaceAllPatterns("abc", "(", "x"), PatternError);
}

TEST(SplitRuleLines, Ends)
{
    EXPECT_EQ(splitRuleLines("a\rb\nc\r\nd"), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(splitRuleLines("a\r"), QStringList({"a"}));
    EXPECT_TRUE(splitRuleLines("").isEmpty());
    EXPECT_EQ(splitRuleLines("\r\n"), QStringList({""}));
}
