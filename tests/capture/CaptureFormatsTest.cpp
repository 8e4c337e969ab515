// The order in which a change's targets are read, and bounded decoding.
#include "capture/CaptureFormats.h"
#include "capture/CaptureLimits.h"

#include "CaptureFixture.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

using namespace cb;

TEST(ChooseCapturePath, OrderOfFormats)
{
    struct Case { QStringList offered; CapturePath path; };
    const Case cases[] = {
        {{"text/rtf", "UTF8_STRING"}, CapturePath::Rtf},
        {{"UTF8_STRING", "application/rtf"}, CapturePath::Rtf},
        {{"text/richtext"}, CapturePath::Rtf},
        {{"image/png", "UTF8_STRING"}, CapturePath::Text},       // picture + text: text
        {{"image/png"}, CapturePath::Bitmap},
        {{"image/jpeg", "image/bmp"}, CapturePath::Bitmap},
        {{"image/x-emf", "image/png"}, CapturePath::Metafile},
        {{"image/emf"}, CapturePath::Metafile},
        {{"text/uri-list"}, CapturePath::DropFiles},
        {{"x-special/gnome-copied-files", "UTF8_STRING"}, CapturePath::DropFiles},
        {{"text/uri-list", "text/plain"}, CapturePath::Text},    // decided by its content
        {{"text/plain;charset=utf-8"}, CapturePath::Text},
        {{"STRING"}, CapturePath::Text},
        {{"text/html"}, CapturePath::None},
        {{"application/x-private"}, CapturePath::None},
        {{}, CapturePath::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseCapturePath(c.offered), c.path) << c.offered.join(',').toStdString();
}

TEST(BitmapTarget, PngFirstNoMetafile)
{
    EXPECT_EQ(bitmapTarget({"image/bmp", "image/png"}), "image/png");
    EXPECT_EQ(bitmapTarget({"image/x-emf", "image/jpeg"}), "image/jpeg");
    EXPECT_EQ(bitmapTarget({"image/x-emf"}), "");
}

TEST(DecodeClipboardText, Untrusted)
{
    EXPECT_EQ(decodeClipboardText("caf\xC3\xA9", "UTF8_STRING"), QString::fromUtf8("caf\xC3\xA9"));
    EXPECT_EQ(decodeClipboardText("caf\xE9", "UTF8_STRING"), QString::fromUtf8("caf\xC3\xA9")); // invalid UTF-8: 8-bit
    EXPECT_EQ(decodeClipboardText("caf\xE9", "STRING"), QString::fromUtf8("caf\xC3\xA9"));
    EXPECT_EQ(decodeClipboardText(QByteArray("a\0b\0", 4), "text/plain"), "ab");
}

TEST(FilePathsFromUriList, Forms)
{
    EXPECT_EQ(filePathsFromUriList("file:///tmp/a%20b.txt\r\nfile:///home/x\r\n", 100),
              QStringList({"/tmp/a b.txt", "/home/x"}));
    EXPECT_EQ(filePathsFromUriList("copy\nfile:///tmp/a\nfile:///tmp/b", 100), QStringList({"/tmp/a", "/tmp/b"}));
    EXPECT_EQ(filePathsFromUriList("# comment\nfile:///tmp/a\n", 100), QStringList({"/tmp/a"}));
    EXPECT_TRUE(filePathsFromUriList("https://example.org/\n", 100).isEmpty());
    EXPECT_TRUE(filePathsFromUriList("file:///tmp/a\nhttps://example.org/\n", 100).isEmpty());
    EXPECT_TRUE(filePathsFromUriList("", 100).isEmpty());
    EXPECT_EQ(filePathsFromUriList("file:///a\nfile:///b\nfile:///c\n", 2).size(), 2);

    QByteArray many;
    for (int i = 0; i < 10000; ++i)
        many += "file:///no/such/dir/file" + QByteArray::number(i) + "\r\n";
    EXPECT_EQ(filePathsFromUriList(many, capturelimits::kMaxFilePaths).size(), 10000);
}

TEST(DecodeBoundedImage, RefusesHugeAnnouncedSizesAndJunk)
{
    EXPECT_FALSE(decodeBoundedImage(cbtest::pngHeaderOnly(20000, 20000), capturelimits::kMaxImagePixels));
    EXPECT_FALSE(decodeBoundedImage("not a picture", capturelimits::kMaxImagePixels));
    EXPECT_FALSE(decodeBoundedImage(QByteArray(), capturelimits::kMaxImagePixels));

    QImage img(64, 32, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    const auto decoded = decodeBoundedImage(png, capturelimits::kMaxImagePixels);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), QSize(64, 32));
    EXPECT_FALSE(decodeBoundedImage(png, 64 * 32 - 1));
}
