// Text bytes without RTF: byte-order marks, UTF-8, Windows code pages.
#include "RtfTestSupport.h"
#include "richtext/TextDecoding.h"

#include <gtest/gtest.h>

namespace {

// Byte strings with embedded NULs.
template <size_t N>
QByteArray B(const char (&s)[N])
{
    return QByteArray(s, N - 1);
}

TEST(TextDecoding, DecodeText)
{
    const std::vector<std::pair<QByteArray, QString>> table = {
        {B(""), ""},
        {B("abc"), "abc"},
        {B("\xEF\xBB\xBF\xC3\xA9t\xC3\xA9"), QString::fromUtf8("été")},
        {B("\xFF\xFE" "A\x00\x16\x04"), QString::fromUtf8("AЖ")},
        {B("\xFE\xFF\x00" "A\x04\x16"), QString::fromUtf8("AЖ")},
        {B("\xFF\xFE" "A\x00" "B"), "A"}, // odd trailing byte dropped
        {B("\xFF\xFE\x3D\xD8\x00\xDE"), QString::fromUtf8("😀")},
        {B("\xD0\x96\xD1\x83\xD0\xBA \xF0\x9F\x98\x80"), QString::fromUtf8("Жук 😀")},
        {B("\x80"), QString::fromUtf8("€")},
        {B("caf\xE9"), QString::fromUtf8("café")},
        {B("\x93q\x94 \x96 \x85 \x99"), QString::fromUtf8("“q” – … ™")},
        {B("\x81\x8D\x8F\x90\x9D"), QString::fromUtf8("\u0081\u008D\u008F\u0090\u009D")},
        {B("\xC0\xAF"), QString::fromUtf8("À¯")},               // overlong: not UTF-8
        {B("\xED\xA0\x80"), QString::fromUtf8("í\u00a0€")},      // encoded surrogate: not UTF-8
        {B("\xC3"), QString::fromUtf8("Ã")},                    // truncated sequence
        {B("a\x00" "b"), QString::fromUtf8("a\0b", 3)},
    };
    for (const auto& [bytes, expected] : table) {
        EXPECT_EQ(cb::decodeText(bytes), expected) << bytes.toHex().constData();
    }
}

TEST(TextDecoding, DecodeCodePage)
{
    struct Case {
        QByteArray bytes;
        int codePage;
        QString expected;
    };
    const std::vector<Case> table = {
        {B("\xCF\xF0\xE8\xE2\xE5\xF2"), 1251, QString::fromUtf8("Привет")},
        {B("\xE1\xE2\xE3"), 1253, QString::fromUtf8("αβγ")},
        {B("\x8A\x9A"), 1250, QString::fromUtf8("Šš")},
        {B("\xE0\xF9"), 1255, QString::fromUtf8("אש")},
        {B("\x93\xFA\x96\x7B\x83" "A"), 932, QString::fromUtf8("日本ア")},
        {B("\xC4\xE3\xBA\xC3"), 936, QString::fromUtf8("你好")},
        {B("\xC7\xD1"), 949, QString::fromUtf8("한")},
        {B("\xA4\xA4"), 950, QString::fromUtf8("中")},
        {B("\x80 abc"), 1252, QString::fromUtf8("€ abc")},
        {B("\x80"), 99999, QString::fromUtf8("€")},      // unknown page: Windows-1252
        {B("\xC3\xA9"), 65001, QString::fromUtf8("é")},
        {B("a\x93"), 932, QString::fromUtf8("a\uFFFD")}, // lead byte without its trail
        {B(""), 1251, ""},
    };
    for (const Case& c : table) {
        EXPECT_EQ(cb::decodeCodePage(c.bytes, c.codePage), c.expected) << c.codePage << " " << c.bytes.toHex().constData();
    }
}

TEST(TextDecoding, EncodeTextIsUtf8WithoutMark)
{
    EXPECT_EQ(cb::encodeText(QString::fromUtf8("Жé😀")), QByteArray("\xD0\x96\xC3\xA9\xF0\x9F\x98\x80"));
    EXPECT_EQ(cb::decodeText(cb::encodeText(QString::fromUtf8("x€"))), QString::fromUtf8("x€"));
}

} // namespace
