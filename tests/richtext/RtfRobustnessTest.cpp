// Damaged and hostile RTF: every input loads, nothing crashes or hangs, and
// what can be read is kept.
#include "../fuzz/RtfMutator.h"
#include "RtfTestSupport.h"
#include "richtext/Rtf.h"

#include <QElapsedTimer>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace rtftest;

namespace {

TEST(RtfRobustness, EveryTruncatedPrefixLoads)
{
    for (const QString& name : fixtureNames()) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray full = fixture(name);
        for (qsizetype len = 0; len <= full.size(); ++len) {
            QTextDocument doc;
            const bool ok = cb::rtf::read(full.left(len), &doc);
            EXPECT_EQ(ok, len >= 5);
        }
    }
}

TEST(RtfRobustness, TruncatedDocumentKeepsTextBeforeTheDamage)
{
    const QByteArray full = fixture("richedit_basic.rtf");
    QTextDocument whole;
    ASSERT_TRUE(cb::rtf::read(full, &whole));
    QTextDocument cut;
    ASSERT_TRUE(cb::rtf::read(full.left(full.lastIndexOf('}')), &cut));
    EXPECT_EQ(cut.toPlainText(), whole.toPlainText());
    ASSERT_TRUE(cb::rtf::read(full.left(full.indexOf("\\cf2 blue")), &cut));
    EXPECT_EQ(blocks(cut), QStringList({"Centered bold italic under gone", "red and "}));
    EXPECT_TRUE(formatAt(cut, "bold").fontWeight() > QFont::Medium);
}

TEST(RtfRobustness, RandomlyMutatedDocumentsLoad)
{
    std::mt19937 rng(20261216);
    const QStringList names = fixtureNames();
    std::vector<QByteArray> seeds;
    for (const QString& n : names)
        seeds.push_back(fixture(n));
    // A fixed number of cases, whatever the machine's speed: the speed of the
    // reader is the benchmark's business.
    int cases = 0;
    for (; cases < 600; ++cases) {
        const QByteArray input = rtffuzz::mutate(seeds[rng() % seeds.size()], rng);
        QTextDocument doc;
        cb::rtf::read(input, &doc);
        // Whatever was read writes and reads back as the same text.
        const QByteArray rtf = cb::rtf::write(doc);
        QTextDocument again;
        ASSERT_TRUE(cb::rtf::read(rtf, &again));
        ASSERT_EQ(again.toPlainText(), doc.toPlainText()) << "case " << cases << "\n" << input.constData();
    }
    EXPECT_EQ(cases, 600);
}

TEST(RtfRobustness, DeepNestingDoesNotOverflow)
{
    const int depth = 100000;
    QByteArray closed = "{\\rtf1 start";
    closed += QByteArray(depth, '{') + "\\b deep" + QByteArray(depth, '}') + " end}";
    QTextDocument doc;
    ASSERT_TRUE(cb::rtf::read(closed, &doc));
    EXPECT_TRUE(doc.toPlainText().startsWith("start")) << doc.toPlainText().toStdString();
    EXPECT_TRUE(doc.toPlainText().contains("deep"));

    QByteArray open = "{\\rtf1 x";
    for (int i = 0; i < depth; ++i)
        open += "{\\i ";
    open += "y";
    ASSERT_TRUE(cb::rtf::read(open, &doc));
    EXPECT_TRUE(doc.toPlainText().startsWith("x"));
}

TEST(RtfRobustness, HostileParameters)
{
    const std::vector<QByteArray> inputs = {
        "{\\rtf1 a\\bin2147483647 xyz}",
        "{\\rtf1 a\\bin-5 b}",
        "{\\rtf1 a{\\pict\\pngblip\\picw999999999\\pich999999999\\picwgoal2147483647\\pichgoal-1 89504e}b}",
        "{\\rtf1 \\fs999999999 big\\fs-3 small\\fs0 zero}",
        "{\\rtf1 \\u-2147483648 \\u2147483647 \\u99999999999999999999 x}",
        "{\\rtf1 \\uc2147483647 \\u65 abc}",
        "{\\rtf1 \\cf-1 \\cf2147483647 \\highlight99 x}",
        "{\\rtf1 \\ls-1\\ilvl-1 x\\par \\ls2147483647\\ilvl2147483647 y\\par}",
        "{\\rtf1 \\" + QByteArray(100000, 'a') + "123 x}",
        "{\\rtf1 \\b" + QByteArray(100000, '9') + " x}",
        "{\\rtf1\\ansicpg932 \\'93}",
        "{\\rtf1\\ansicpg0 \\'93 \\ansicpg-1 \\'94}",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset128 " + QByteArray(10000, 'F') + ";}}\\f0 x}",
        "{\\rtf1{\\colortbl" + QByteArray(200000, ';') + "}\\cf150000 x}",
        "{\\rtf1 \\'",
        "{\\rtf1 \\'4",
        "{\\rtf1 \\u",
        "{\\rtf1 \\u-",
        "{\\rtf1 \\",
        "{\\rtf1 \\pict\\pngblip 8",
        "{\\rtf1 }}}}}}}} after",
        "{\\rtf1 \\cell\\cell\\row\\row\\cell}",
        "{\\rtf1 " + QByteArray(100000, '}') + "x}",
    };
    for (const QByteArray& input : inputs) {
        QTextDocument doc;
        EXPECT_TRUE(cb::rtf::read(input, &doc)) << input.left(60).constData();
        const QByteArray rtf = cb::rtf::write(doc);
        QTextDocument again;
        EXPECT_TRUE(cb::rtf::read(rtf, &again));
        EXPECT_EQ(again.toPlainText(), doc.toPlainText()) << input.left(60).constData();
    }
}

} // namespace
