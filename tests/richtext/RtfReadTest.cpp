// Reading RTF as Windows rich-edit controls, Word and LibreOffice write it.
#include "RtfTestSupport.h"
#include "richtext/Rtf.h"

#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

#include <functional>

using namespace rtftest;

namespace {

const QString LS = QString(QChar::LineSeparator);

struct FixtureCase {
    const char* file;
    QStringList blocks;
    std::function<void(const QTextDocument&)> check;
};

bool bold(const QTextDocument& d, const QString& s) { return formatAt(d, s).fontWeight() > QFont::Medium; }
QString fg(const QTextDocument& d, const QString& s)
{
    const QTextCharFormat f = formatAt(d, s);
    return f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name() : QString("none");
}
QString bg(const QTextDocument& d, const QString& s)
{
    const QTextCharFormat f = formatAt(d, s);
    return f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color().name() : QString("none");
}
Qt::Alignment align(const QTextDocument& d, const QString& s)
{
    return blockFormatAt(d, s).alignment() & Qt::AlignHorizontal_Mask;
}
QString family(const QTextDocument& d, const QString& s)
{
    const QStringList f = formatAt(d, s).fontFamilies().toStringList();
    return f.isEmpty() ? QString() : f.first();
}

const std::vector<FixtureCase>& cases()
{
    static const std::vector<FixtureCase> list = {
        {"richedit_basic.rtf",
         {"Centered bold italic under gone", "red and blue on yellow", "first", "second", "alpha", "beta",
          QString::fromUtf8("résumé Ж")},
         [](const QTextDocument& d) {
             EXPECT_EQ(align(d, "Centered"), Qt::AlignHCenter);
             EXPECT_FALSE(bold(d, "Centered"));
             EXPECT_TRUE(bold(d, "bold"));
             EXPECT_TRUE(formatAt(d, "italic").fontItalic());
             EXPECT_FALSE(formatAt(d, " under").fontItalic());
             EXPECT_TRUE(formatAt(d, "under").fontUnderline());
             EXPECT_TRUE(formatAt(d, "gone").fontStrikeOut());
             EXPECT_EQ(family(d, "Centered"), "Calibri");
             EXPECT_EQ(formatAt(d, "Centered").fontPointSize(), 11.0);
             EXPECT_EQ(fg(d, "red and"), "#ff0000");
             EXPECT_EQ(fg(d, "blue"), "#0000ff");
             EXPECT_EQ(fg(d, " and"), "none");
             EXPECT_EQ(bg(d, "yellow"), "#ffff00");
             EXPECT_EQ(listStyleAt(d, "first"), QTextListFormat::ListDisc);
             EXPECT_EQ(listStyleAt(d, "second"), QTextListFormat::ListDisc);
             EXPECT_EQ(d.findBlockByNumber(2).textList(), d.findBlockByNumber(3).textList());
             EXPECT_EQ(listStyleAt(d, "alpha"), QTextListFormat::ListDecimal);
             EXPECT_EQ(d.findBlockByNumber(5).textList()->itemText(d.findBlockByNumber(5)), "2.");
             EXPECT_EQ(listStyleAt(d, "Centered"), 0);
             EXPECT_EQ(align(d, "sum"), Qt::AlignRight);
             EXPECT_EQ(formatAt(d, "sum").fontPointSize(), 14.0);
             const QTextBlockFormat bf = blockFormatAt(d, "red and");
             EXPECT_NEAR(bf.bottomMargin(), 200 / 15.0, 0.01);
             EXPECT_EQ(bf.lineHeightType(), QTextBlockFormat::ProportionalHeight);
             EXPECT_NEAR(bf.lineHeight(), 115.0, 0.01);
         }},
        {"richedit_cyrillic.rtf",
         {QString::fromUtf8("Привет, мир!"), QString::fromUtf8("Café Аб")},
         [](const QTextDocument& d) { EXPECT_EQ(family(d, "Caf"), "Arial"); }},
        {"word_2016.rtf",
         {"Right red", "Apple", "Banana", "One", "Two", QString::fromUtf8("Café link")},
         [](const QTextDocument& d) {
             EXPECT_EQ(align(d, "Right"), Qt::AlignRight);
             EXPECT_TRUE(bold(d, "Right"));
             EXPECT_FALSE(bold(d, "red"));
             EXPECT_EQ(fg(d, "red"), "#ff0000");
             EXPECT_EQ(family(d, "Right"), "Calibri");
             EXPECT_EQ(listStyleAt(d, "Apple"), QTextListFormat::ListDisc);
             EXPECT_EQ(listStyleAt(d, "Banana"), QTextListFormat::ListDisc);
             EXPECT_EQ(listStyleAt(d, "One"), QTextListFormat::ListDecimal);
             EXPECT_EQ(listStyleAt(d, "Two"), QTextListFormat::ListDecimal);
             EXPECT_NE(d.findBlockByNumber(1).textList(), d.findBlockByNumber(3).textList());
             EXPECT_EQ(align(d, "link"), Qt::AlignJustify);
             EXPECT_TRUE(formatAt(d, "Caf").fontItalic());
             EXPECT_TRUE(formatAt(d, "link").fontUnderline());
             EXPECT_EQ(fg(d, "link"), "#0000ff");
             EXPECT_TRUE(formatAt(d, "link").isAnchor());
             EXPECT_EQ(formatAt(d, "link").anchorHref(), "http://example.com/");
             EXPECT_FALSE(formatAt(d, "Caf").isAnchor());
         }},
        {"libreoffice_7.rtf",
         {"Green title", QString::fromUtf8("Highlighted x2 H2O € αβ αβ"), "Tab\tafter" + LS + "next"},
         [](const QTextDocument& d) {
             EXPECT_EQ(align(d, "Green"), Qt::AlignHCenter);
             EXPECT_TRUE(bold(d, "Green"));
             EXPECT_EQ(fg(d, "Green"), "#008000");
             EXPECT_EQ(family(d, "Green"), "Arial");
             EXPECT_EQ(formatAt(d, "Green").fontPointSize(), 16.0);
             EXPECT_EQ(family(d, "Highlighted"), "Liberation Serif");
             EXPECT_EQ(bg(d, "Highlighted"), "#ffff00");
             EXPECT_EQ(bg(d, " x"), "none");
             EXPECT_EQ(formatAt(d, "2 H").verticalAlignment(), QTextCharFormat::AlignSuperScript);
             EXPECT_EQ(formatAt(d, "2O").verticalAlignment(), QTextCharFormat::AlignSubScript);
             EXPECT_EQ(formatAt(d, " H").verticalAlignment(), QTextCharFormat::AlignNormal);
             const QTextBlockFormat bf = blockFormatAt(d, "Highlighted");
             EXPECT_NEAR(bf.leftMargin(), 567 / 15.0, 0.01);
             EXPECT_NEAR(bf.textIndent(), -283 / 15.0, 0.01);
             EXPECT_EQ(align(d, "Tab"), Qt::AlignLeft);
         }},
        {"richedit_table.rtf",
         {"A1\tB1\t", "A2\tB2" + LS + "more\tC2", "after"},
         [](const QTextDocument& d) { EXPECT_EQ(family(d, "A1"), "Arial"); }},
        {"shiftjis_uc.rtf",
         {QString::fromUtf8("日本ア 日本 €X"), QString::fromUtf8("😀")},
         [](const QTextDocument& d) { EXPECT_EQ(family(d, "日"), "MS Gothic"); }},
    };
    return list;
}

class RtfFixtureRead : public testing::TestWithParam<size_t> {};

TEST_P(RtfFixtureRead, TextAndFormatting)
{
    const FixtureCase& c = cases()[GetParam()];
    SCOPED_TRACE(c.file);
    const QByteArray bytes = fixture(c.file);
    ASSERT_FALSE(bytes.isEmpty());
    QTextDocument doc;
    ASSERT_TRUE(cb::rtf::read(bytes, &doc));
    EXPECT_EQ(blocks(doc), c.blocks);
    c.check(doc);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RtfFixtureRead, testing::Range<size_t>(0, 6),
                         [](const testing::TestParamInfo<size_t>& info) {
                             QString n = QString::fromLatin1(cases()[info.param].file);
                             n.chop(4);
                             return n.toStdString();
                         });

// Small inline documents, each about one rule of the format.
struct InlineCase {
    const char* name;
    const char* rtf;
    QStringList blocks;
};

TEST(RtfRead, SyntaxRules)
{
    const std::vector<InlineCase> inlineCases = {
        {"nested groups restore state", R"({\rtf1 a{\b b{\i c}d}e})", {"abcde"}},
        {"unknown words and ignorable destinations",
         R"({\rtf1 Hello \foo123 world{\*\unknowndest junk {\b more}} end{\*\bkmkstart x}!})", {"Hello world end!"}},
        {"escaped specials", R"({\rtf1 a\\b\{c\}d\~e})", {QString::fromUtf8("a\\b{c}d\u00a0e")}},
        {"uc skips the fallback", R"({\rtf1\uc1 \u1046?\u1046\'3f{\uc2\u1046??}\u1046 xy})", {QString::fromUtf8("ЖЖЖЖy")}},
        {"uc0 skips nothing", R"({\rtf1\uc0\u1046 ok})", {QString::fromUtf8("Жok")}},
        {"page and line breaks", R"({\rtf1 a\line b\page c\par d})", {"a" + LS + "b", "c", "d"}},
        {"trailing par adds no empty paragraph", R"({\rtf1 a\par})", {"a"}},
        {"empty paragraph kept", R"({\rtf1 a\par\par b})", {"a", "", "b"}},
        {"field result kept, instruction dropped",
         R"({\rtf1 see {\field{\*\fldinst HYPERLINK "x"}{\fldrslt here}} now})", {"see here now"}},
        {"header, footer and hidden text skipped", R"({\rtf1{\header H}{\footer F}a{\v hidden}b})", {"ab"}},
        {"symbols", R"({\rtf1\emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote})",
         {QString::fromUtf8("—–•‘’“”")}},
        {"text after the document's group is ignored", R"({\rtf1 in}out)", {"in"}},
        {"leading white space", " \r\n{\\rtf1 x}", {"x"}},
        {"binary data skipped", "{\\rtf1 a{\\*\\blob\\bin3 }}}}b}", {"ab"}},
        {"charset of font over document page", R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fcharset204 A;}{\f1\fcharset161 G;}}\f0\'c0\f1\'c1})",
         {QString::fromUtf8("АΑ")}},
        {"cpg of font", R"({\rtf1{\fonttbl{\f0\cpg1250 A;}}\f0\'8a})", {QString::fromUtf8("Š")}},
        {"mac page", R"({\rtf1\mac \'8e})", {QString::fromUtf8("é")}},
        {"control bytes dropped", "{\\rtf1 a\x01\\'07b}", {"ab"}},
        {"controls a code page decodes to are dropped", "{\\rtf1\\ansicpg930 \\'c1\\'37\\'c2}", {"AB"}},
        {"font table without entry groups", R"({\rtf1{\fonttbl\f0\fswiss Helvetica;\f1\fcharset204 Cyr;}\f1\'c6})", {QString::fromUtf8("Ж")}},
        {"destination in a rich-edit picture fallback",
         R"({\rtf1 a{\*\shppict{\pict\emfblip 0102}}{\nonshppict{\pict\wmetafile8 0102}}b})", {"ab"}},
        {"nested table cells", R"({\rtf1\pard\intbl a\nestcell b\nestcell{\*\nesttableprops\nestrow}\cell\row})", {"a\tb\t"}},
    };
    for (const InlineCase& c : inlineCases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        ASSERT_TRUE(cb::rtf::read(QByteArray(c.rtf), &doc));
        EXPECT_EQ(blocks(doc), c.blocks);
    }
}

TEST(RtfRead, StylesheetFormatting)
{
    // Word leaves \s0 out of Normal; LibreOffice bases styles on others and
    // relies on them for font and size after \plain.
    const char* rtf = R"({\rtf1\deff0{\fonttbl{\f0 Times;}{\f1 Arial;}{\f2 Courier;}}{\colortbl;\red0\green0\blue128;}
{\stylesheet{\ql\f1\fs24\sa100 Normal;}{\s1\sbasedon0\snext1\qc\b\fs32 Heading;}{\s2\sbasedon0\snext2\sl276\slmult1 Body;}
{\*\cs5\sbasedon10\ul\cf1 Link;}{\*\ts11\tsrowd\f2 Table;}}
\pard\plain\s1 Title\par\pard\plain\s2 Body {\cs5 link} text\par\pard\plain\s2\fs20\qr small\par})";
    QTextDocument doc;
    ASSERT_TRUE(cb::rtf::read(rtf, &doc));
    ASSERT_EQ(blocks(doc), QStringList({"Title", "Body link text", "small"}));
    const QTextCharFormat title = formatAt(doc, "Title");
    EXPECT_TRUE(title.fontWeight() > QFont::Medium);
    EXPECT_EQ(title.fontPointSize(), 16.0);
    EXPECT_EQ(title.fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_EQ(blockFormatAt(doc, "Title").alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_NEAR(blockFormatAt(doc, "Title").bottomMargin(), 100 / 15.0, 0.01);
    const QTextCharFormat body = formatAt(doc, "Body");
    EXPECT_FALSE(body.fontWeight() > QFont::Medium);
    EXPECT_EQ(body.fontPointSize(), 12.0);
    EXPECT_EQ(body.fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_NEAR(blockFormatAt(doc, "Body").lineHeight(), 115.0, 0.01);
    EXPECT_TRUE(formatAt(doc, "link").fontUnderline());
    EXPECT_EQ(formatAt(doc, "link").foreground().color().name(), "#000080");
    EXPECT_FALSE(formatAt(doc, " text").fontUnderline());
    EXPECT_EQ(formatAt(doc, "small").fontPointSize(), 10.0);
    EXPECT_EQ(blockFormatAt(doc, "small").alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST(RtfRead, HyperlinkFields)
{
    const std::vector<std::pair<const char*, QString>> table = {
        {R"({\rtf1{\field{\*\fldinst{HYPERLINK "https://a.example/x?q=1"}}{\fldrslt{\ul\cf1 text}}}})", "https://a.example/x?q=1"},
        {R"({\rtf1{\field{\*\fldinst HYPERLINK https://b.example/ }{\fldrslt text}}})", "https://b.example/"},
        {R"({\rtf1{\field{\*\fldinst HYPERLINK "file.doc" \\l "part2" \\o "tip"}{\fldrslt text}}})", "file.doc#part2"},
        {R"({\rtf1{\field{\*\fldinst PAGE}{\fldrslt text}}})", ""},
    };
    for (const auto& [rtf, href] : table) {
        QTextDocument doc;
        ASSERT_TRUE(cb::rtf::read(QByteArray(rtf), &doc));
        EXPECT_EQ(doc.toPlainText(), "text");
        EXPECT_EQ(formatAt(doc, "text").anchorHref(), href) << rtf;
        EXPECT_EQ(formatAt(doc, "text").isAnchor(), !href.isEmpty());
    }
}

TEST(RtfRead, LooksLikeRtf)
{
    const std::vector<std::pair<QByteArray, bool>> table = {
        {"{\\rtf1\\ansi x}", true}, {"  \r\n{\\rtf1", true}, {"\xEF\xBB\xBF{\\rtf1", true},
        {"{\\rt", false},           {"", false},             {"hello {\\rtf1", false},
        {"{\\RTF1", false},
    };
    for (const auto& [bytes, expected] : table) {
        EXPECT_EQ(cb::rtf::looksLikeRtf(bytes), expected) << bytes.constData();
    }
}

TEST(RtfRead, NotRtfLeavesDocumentEmpty)
{
    QTextDocument doc;
    doc.setPlainText("old");
    EXPECT_FALSE(cb::rtf::read("plain text", &doc));
    EXPECT_TRUE(doc.isEmpty());
    EXPECT_FALSE(cb::rtf::read("{\\rtf1 x}", nullptr));
}

TEST(RtfRead, ReplacesOldContent)
{
    QTextDocument doc;
    doc.setPlainText("old text");
    ASSERT_TRUE(cb::rtf::read("{\\rtf1 new}", &doc));
    EXPECT_EQ(doc.toPlainText(), "new");
}

TEST(RtfRead, NestedListLevelsFromListTable)
{
    const char* rtf = R"({\rtf1{\*\listtable{\list{\listlevel\levelnfc0}{\listlevel\levelnfc23}{\listlevel\levelnfc4}\listid5}}
{\*\listoverridetable{\listoverride\listid5\ls3}}
\pard\ls3\ilvl0 a\par\pard\ls3\ilvl1 b\par\pard\ls3\ilvl1 c\par\pard\ls3\ilvl0 d\par\pard\ls3\ilvl2 e\par})";
    QTextDocument doc;
    ASSERT_TRUE(cb::rtf::read(rtf, &doc));
    ASSERT_EQ(blocks(doc), QStringList({"a", "b", "c", "d", "e"}));
    EXPECT_EQ(listStyleAt(doc, "a"), QTextListFormat::ListDecimal);
    EXPECT_EQ(listStyleAt(doc, "b"), QTextListFormat::ListDisc);
    EXPECT_EQ(listStyleAt(doc, "e"), QTextListFormat::ListLowerAlpha);
    QTextBlock d = doc.findBlockByNumber(3);
    EXPECT_EQ(d.textList()->itemText(d), "2.");
    EXPECT_EQ(doc.findBlockByNumber(1).textList()->format().indent(), 2);
}

TEST(RtfRead, ListWithoutListTableGuessedFromItsText)
{
    QTextDocument doc;
    ASSERT_TRUE(cb::rtf::read(R"({\rtf1{\listtext 1.\tab}\ls9 x\par{\listtext \'b7\tab}\pard\ls8 y\par})", &doc));
    EXPECT_EQ(listStyleAt(doc, "x"), QTextListFormat::ListDecimal);
    EXPECT_EQ(listStyleAt(doc, "y"), QTextListFormat::ListDisc);
}

} // namespace
