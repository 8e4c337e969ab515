// Writing RTF, and reading what was written.
#include "RtfTestSupport.h"
#include "richtext/Rtf.h"

#include <QBuffer>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <gtest/gtest.h>

using namespace rtftest;

namespace {

QTextDocument* readBack(const QByteArray& rtf, QTextDocument* doc)
{
    EXPECT_TRUE(cb::rtf::read(rtf, doc));
    return doc;
}

bool isAscii(const QByteArray& bytes)
{
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

QByteArray pngBytes(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

TEST(RtfWrite, HeaderAndEscapes)
{
    QTextDocument doc;
    doc.setPlainText(QString::fromUtf8("a\\b{c}\té € Ж"));
    const QByteArray rtf = cb::rtf::write(doc);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("{\\colortbl ;"));
    EXPECT_TRUE(rtf.contains("a\\\\b\\{c\\}\\tab\\'e9 \\'80 \\u1046?")) << rtf.constData();
    EXPECT_TRUE(isAscii(rtf));
    EXPECT_TRUE(rtf.endsWith("}\r\n"));
}

TEST(RtfWrite, UnicodeSurvives)
{
    const QString text = QString::fromUtf8("Русский текст\nΕλληνικά\n中文字符 日本語 한국어\n😀 👍🏽 end\n\"quotes\" – dash … ™");
    QTextDocument doc;
    doc.setPlainText(text);
    const QByteArray rtf = cb::rtf::write(doc);
    EXPECT_TRUE(isAscii(rtf));
    // Emoji as two signed 16-bit escapes.
    EXPECT_TRUE(rtf.contains("\\u-10179?\\u-8704?")) << rtf.constData();
    QTextDocument back;
    readBack(rtf, &back);
    EXPECT_EQ(back.toPlainText(), text);
}

TEST(RtfWrite, DefaultFontWrittenExplicitly)
{
    QTextDocument doc;
    doc.setDefaultFont(QFont("Arial", 10));
    doc.setPlainText("abc");
    const QByteArray rtf = cb::rtf::write(doc);
    EXPECT_TRUE(rtf.contains("{\\f0\\fnil\\fcharset0 Arial;}")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\f0\\fs20 abc")) << rtf.constData();

    QTextDocument back; // a document whose own default differs
    back.setDefaultFont(QFont("Courier New", 15));
    readBack(rtf, &back);
    EXPECT_EQ(back.toPlainText(), "abc");
    const QTextCharFormat f = formatAt(back, "abc");
    EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_EQ(f.fontPointSize(), 10.0);
    EXPECT_FALSE(f.hasProperty(QTextFormat::ForegroundBrush)); // automatic colour: black
}

TEST(RtfWrite, Deterministic)
{
    QTextDocument doc;
    doc.setPlainText("same\nbytes");
    const QByteArray a = cb::rtf::write(doc);
    const QByteArray b = cb::rtf::write(doc);
    EXPECT_EQ(a, b);
    EXPECT_EQ(cb::rtf::write(QTextDocument()), cb::rtf::write(QTextDocument()));
}

TEST(RtfWrite, EmptyParagraphsKept)
{
    for (const QString& text : {QString(""), QString("a\n"), QString("\n\n"), QString("a\n\nb\n\n")}) {
        QTextDocument doc;
        doc.setPlainText(text);
        QTextDocument back;
        readBack(cb::rtf::write(doc), &back);
        EXPECT_EQ(back.blockCount(), doc.blockCount()) << text.toStdString();
        EXPECT_EQ(back.toPlainText(), text);
    }
}

// A document with every kind of formatting the writer knows, built through
// the cursor as the editor would.
void buildFormatted(QTextDocument* doc)
{
    QTextCursor c(doc);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setTopMargin(8);
    centred.setBottomMargin(4);
    c.setBlockFormat(centred);
    QTextCharFormat title;
    title.setFontWeight(QFont::Bold);
    title.setFontPointSize(18);
    title.setFontFamilies({"DejaVu Serif"});
    title.setForeground(QColor("#112233"));
    c.insertText("Title", title);

    QTextBlockFormat body;
    body.setAlignment(Qt::AlignJustify);
    body.setLeftMargin(24);
    body.setRightMargin(12);
    body.setTextIndent(-12);
    body.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    c.insertBlock(body, QTextCharFormat());
    QTextCharFormat f;
    c.insertText("plain ", f);
    f.setFontItalic(true);
    c.insertText("italic ", f);
    f = QTextCharFormat();
    f.setFontUnderline(true);
    f.setFontStrikeOut(true);
    c.insertText("under-strike ", f);
    f = QTextCharFormat();
    f.setBackground(QColor("#ffff00"));
    c.insertText("marked", f);
    f = QTextCharFormat();
    f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    c.insertText("sup", f);
    f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    c.insertText("sub", f);
    c.insertText(QString(QChar::LineSeparator) + "next line", QTextCharFormat());

    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    right.setLineHeight(20, QTextBlockFormat::FixedHeight);
    c.insertBlock(right, QTextCharFormat());
    c.insertText(QString::fromUtf8("Ωmega 😀"), QTextCharFormat());

    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    c.insertText("bullet one");
    QTextListFormat disc;
    disc.setStyle(QTextListFormat::ListDisc);
    c.createList(disc);
    c.insertBlock();
    c.insertText("bullet two");
    c.insertBlock();
    c.insertText("nested");
    QTextListFormat nested;
    nested.setStyle(QTextListFormat::ListDisc);
    nested.setIndent(2);
    c.createList(nested);
    c.insertBlock(QTextBlockFormat());
    c.insertText("number one");
    QTextListFormat dec;
    dec.setStyle(QTextListFormat::ListDecimal);
    c.createList(dec);
    c.insertBlock();
    c.insertText("number two");
    c.insertBlock(QTextBlockFormat());
    c.setBlockFormat(QTextBlockFormat());
    c.insertText("see ");
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref("https://example.org/a?b=1&c={2}");
    link.setFontUnderline(true);
    link.setForeground(QColor("#0000ff"));
    c.insertText("the site", link);
    c.insertText(" end", QTextCharFormat());
}

TEST(RtfWrite, FormattingSurvivesWriteAndRead)
{
    QTextDocument doc;
    doc.setDefaultFont(QFont("Arial", 10));
    buildFormatted(&doc);
    const QByteArray rtf = cb::rtf::write(doc);
    QTextDocument back;
    back.setDefaultFont(QFont("Arial", 10));
    readBack(rtf, &back);
    EXPECT_EQ(describe(back), describe(doc)) << rtf.constData();
    EXPECT_EQ(listStyleAt(back, "bullet one"), QTextListFormat::ListDisc);
    EXPECT_EQ(listStyleAt(back, "number two"), QTextListFormat::ListDecimal);
    EXPECT_EQ(back.findBlockByNumber(3).textList(), back.findBlockByNumber(4).textList());
    // Bullets as rich-edit controls write them: text for old readers, \pn for new.
    EXPECT_TRUE(rtf.contains("{\\pntext\\f")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\pnlvlblt"));
    EXPECT_TRUE(rtf.contains("{\\pntext 1.\\tab}"));
    EXPECT_TRUE(rtf.contains("\\fcharset2 Symbol;"));
    EXPECT_TRUE(rtf.contains("{\\field{\\*\\fldinst HYPERLINK \"https://example.org/a?b=1&c=\\{2\\}\"}{\\fldrslt"))
        << rtf.constData();
    EXPECT_EQ(cb::rtf::write(back), rtf);
}

class RtfRoundTrip : public testing::TestWithParam<QString> {};

// read → write → read keeps text and formatting; writing the result again
// gives the same bytes.
TEST_P(RtfRoundTrip, KeepsTextAndFormatting)
{
    QTextDocument first;
    ASSERT_TRUE(cb::rtf::read(fixture(GetParam()), &first));
    const QByteArray rtf = cb::rtf::write(first);
    EXPECT_EQ(rtf, cb::rtf::write(first));
    QTextDocument second;
    readBack(rtf, &second);
    EXPECT_EQ(describe(second), describe(first)) << rtf.constData();
    EXPECT_EQ(cb::rtf::write(second), rtf);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RtfRoundTrip, testing::ValuesIn(fixtureNames()),
                         [](const testing::TestParamInfo<QString>& info) {
                             return info.param.section('.', 0, 0).toStdString();
                         });

TEST(RtfWrite, TablesAsRtfRowsReadAsTabbedText)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("before");
    QTextTable* table = c.insertTable(3, 3);
    const char* texts[3][3] = {{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}};
    for (int r = 0; r < 3; ++r) {
        for (int col = 0; col < 3; ++col)
            table->cellAt(r, col).firstCursorPosition().insertText(texts[r][col]);
    }
    table->cellAt(1, 1).lastCursorPosition().insertText("\nsecond");
    table->mergeCells(2, 0, 1, 2); // "g" spans two columns
    c.movePosition(QTextCursor::End);
    c.insertText("after");
    const QByteArray rtf = cb::rtf::write(doc);
    EXPECT_TRUE(rtf.contains("\\trowd\\trgaph108\\cellx3120\\cellx6240\\cellx9360\\pard\\intbl a\\cell")) << rtf.constData();
    EXPECT_EQ(rtf.count("\\row"), 3);
    QTextDocument back;
    readBack(rtf, &back);
    const QString ls(QChar::LineSeparator);
    EXPECT_EQ(blocks(back), QStringList({"before", "a\tb\tc", "d\te" + ls + "second\tf", "g h\ti", "after"}));
    EXPECT_EQ(cb::rtf::write(doc), rtf);
}

TEST(RtfPicture, PngAndJpegBecomeImages)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(QColor(200, 10, 20));
    const QByteArray png = pngBytes(image);
    QByteArray jpeg;
    {
        QBuffer b(&jpeg);
        b.open(QIODevice::WriteOnly);
        image.save(&b, "JPEG");
    }
    struct Case {
        const char* name;
        QByteArray rtf;
        int images;
    };
    const std::vector<Case> cases = {
        {"png", "{\\rtf1 a{\\pict\\pngblip\\picw4\\pich3\\picwgoal120\\pichgoal90 " + png.toHex() + "}b}", 1},
        {"png upper-case hex over lines",
         "{\\rtf1 a{\\pict{\\*\\picprop{\\sp{\\sn x}{\\sv 1}}}\\pngblip\r\n" + png.toHex().toUpper().insert(20, "\r\n") + "}b}", 1},
        {"jpeg", "{\\rtf1 a{\\pict\\jpegblip " + jpeg.toHex() + "}b}", 1},
        {"Word's two versions",
         "{\\rtf1 a{\\*\\shppict{\\pict\\pngblip " + png.toHex() + "}}{\\nonshppict{\\pict\\wmetafile8 0100}}b}", 1},
        {"metafile skipped", "{\\rtf1 a{\\pict\\emfblip 0100000000}b}", 0},
        {"broken png skipped", "{\\rtf1 a{\\pict\\pngblip 89504e470d0a1a0a0000}b}", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        ASSERT_TRUE(cb::rtf::read(c.rtf, &doc));
        int found = 0;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                if (!it.fragment().charFormat().isImageFormat())
                    continue;
                ++found;
                const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
                const QImage img = doc.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
                ASSERT_EQ(img.size(), QSize(4, 3));
                const QColor px = img.pixelColor(1, 1);
                EXPECT_NEAR(px.red(), 200, 8);
                EXPECT_NEAR(px.green(), 10, 8);
            }
        }
        EXPECT_EQ(found, c.images);
        EXPECT_EQ(doc.toPlainText().remove(QChar::ObjectReplacementCharacter), "ab");
    }
}

TEST(RtfPicture, ImageSurvivesWriteAndRead)
{
    QImage image(5, 2, QImage::Format_ARGB32);
    image.fill(QColor(0, 128, 255, 255));
    image.setPixelColor(0, 0, QColor(255, 0, 0, 255));
    QTextDocument doc;
    doc.addResource(QTextDocument::ImageResource, QUrl("mem:pic"), image);
    QTextCursor c(&doc);
    c.insertText("before ");
    QTextImageFormat f;
    f.setName("mem:pic");
    f.setWidth(50);
    f.setHeight(20);
    c.insertImage(f);
    c.insertText(" after");
    const QByteArray rtf = cb::rtf::write(doc);
    EXPECT_TRUE(rtf.contains("{\\pict\\pngblip\\picw5\\pich2\\picwgoal750\\pichgoal300\r\n89504e47")) << rtf.left(300).constData();

    QTextDocument back;
    readBack(rtf, &back);
    EXPECT_EQ(describe(back), describe(doc));
    const QTextImageFormat g = formatAt(back, QString(QChar::ObjectReplacementCharacter)).toImageFormat();
    const QImage img = back.resource(QTextDocument::ImageResource, QUrl(g.name())).value<QImage>();
    ASSERT_EQ(img.size(), QSize(5, 2));
    EXPECT_EQ(img.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(4, 1), QColor(0, 128, 255));
    EXPECT_EQ(cb::rtf::write(back), rtf);
}

} // namespace
