// Names of new clips, the repeat guard and the size limits.
#include "capture/ClipNaming.h"
#include "capture/SizeLimits.h"
#include "store/SessionState.h"

#include <gtest/gtest.h>

using namespace cb;

TEST(PrintableName, ReplacesControlCharactersAndCuts)
{
    struct Case { QString in; int count; QString out; };
    const Case cases[] = {
        {"abc", 10, "abc"},
        {"abcdef", 3, "abc"},
        {"a\tb\r\nc", 10, "a b  c"},
        {QString("x") + QChar(0x7F) + QChar(0x85) + "y", 10, "x  y"},
        {QString::fromUtf8("M\xC3\xBCller.txt"), 20, QString::fromUtf8("M\xC3\xBCller.txt")},
        {QString("a") + QChar(0x2028) + "b", 5, "a b"},
        {"", 5, ""},
        {"abc", 0, ""},
        // an emoji is two units: never cut in half
        {QString("ab") + QString::fromUtf8("\xF0\x9F\x98\x80"), 3, "ab"},
        {QString("ab") + QChar(0xD800) + "c", 10, "ab c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printableName(c.in, c.count), c.out) << c.in.toStdString();
}

TEST(CaptureClipName, ByKind)
{
    const QString long250 = QString(250, QLatin1Char('x'));
    EXPECT_EQ(captureClipName(ClipType::Text, long250), QString(200, QLatin1Char('x')));
    EXPECT_EQ(captureClipName(ClipType::Text, "\nline"), "\nline"); // kept in the name
    EXPECT_EQ(captureClipName(ClipType::Rtf, "a\tb"), "a\tb");
    EXPECT_EQ(captureClipName(ClipType::DropFiles, "/tmp/a\r\n/tmp/b\r\n"), "/tmp/a  /tmp/b  ");
    EXPECT_EQ(captureClipName(ClipType::DropFiles, QString(300, 'p')).size(), 200);
    EXPECT_EQ(captureClipName(ClipType::Bitmap, {}, QSize(640, 480)), "Image 640 x 480");
    EXPECT_EQ(captureClipName(ClipType::Metafile, {}, QSize(800, 600)), "Image 800 x 600");
}

TEST(IsRepeatedText, RemembersTheLastText)
{
    SessionState s;
    EXPECT_FALSE(isRepeatedText(s, "a"));
    EXPECT_TRUE(isRepeatedText(s, "a"));
    EXPECT_FALSE(isRepeatedText(s, "b"));
    EXPECT_FALSE(isRepeatedText(s, "a"));
    EXPECT_EQ(s.lastClipboardText, "a");
}

TEST(SizeLimits, AtTheLimitKeptOverDropped)
{
    Preferences p;
    p.textSize = 100;
    p.imageSize = 1000;
    struct Case { bool ignoreText, ignoreImage; ClipType kind; qint64 size; bool drop; };
    const Case cases[] = {
        {true, false, ClipType::Text, 100, false},
        {true, false, ClipType::Text, 101, true},
        {true, false, ClipType::Rtf, 101, true},
        {true, false, ClipType::DropFiles, 101, true},
        {false, false, ClipType::Text, 1'000'000, false},
        {true, false, ClipType::Bitmap, 5000, false},  // text limit only
        {false, true, ClipType::Bitmap, 1000, false},
        {false, true, ClipType::Bitmap, 1001, true},
        {false, true, ClipType::Metafile, 1001, true},
        {false, true, ClipType::Text, 5000, false},
    };
    for (const Case& c : cases) {
        p.ignoreText = c.ignoreText;
        p.ignoreImage = c.ignoreImage;
        EXPECT_EQ(exceedsSizeLimit(c.kind, c.size, p), c.drop)
            << clipTypeName(c.kind).toStdString() << " " << c.size;
    }
}
