// Content in its stored forms: text as RTF or plain text, file lists,
// BMP pictures with and without alpha, EMF drawings, and bytes that decode
// to nothing sensible.
#include "EmfTestImages.h"
#include "StoreTestSupport.h"

#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/PictureFormats.h"
#include "store/SchemaUpgrade.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QtEndian>

using namespace cb;

namespace {

using emftest::put32;
using emftest::rectangleEmf;

QImage pattern(QImage::Format format)
{
    QImage img(7, 5, format);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgba(x * 30, y * 50, (x * y * 13) & 0xFF, format == QImage::Format_ARGB32 ? 40 + x * 30 : 255));
    return img;
}

bool hasOpaquePixel(const QImage& img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0)
                return true;
    return false;
}

QByteArray bmpHeader(qint32 width, qint32 height, quint16 bpp, qint32 dataBytes)
{
    QByteArray b("BM");
    put32(b, quint32(54 + dataBytes));
    put32(b, 0);
    put32(b, 54);
    put32(b, 40);
    put32(b, quint32(width));
    put32(b, quint32(height));
    b.append(char(1)).append(char(0));
    b.append(char(bpp & 0xFF)).append(char(bpp >> 8));
    for (int i = 0; i < 6; ++i)
        put32(b, 0);
    return b + QByteArray(dataBytes, '\x55');
}

} // namespace

class Content : public storetest::TempFolder {
protected:
    void SetUp() override
    {
        store.open(dbPath());
        upgradeDatabase(store);
    }
    ClipStore store;
};

TEST_F(Content, CapturedPlainTextIsStoredAsRtfInTheDefaultFont)
{
    const QFont font(QStringLiteral("Arial"), 10);
    TextBuffer capture;
    capture.setRich(true);
    capture.setPlainText("abc", font);
    const QByteArray stored = capture.saveContent();
    ASSERT_TRUE(stored.startsWith("{\\rtf")) << stored.constData();

    ClipRecord r;
    r.catId = 2;
    r.type = "Text";
    r.size = stored.size();
    const qint64 id = insertClip(store, r, stored);
    EXPECT_EQ(readClip(store, id)->size, stored.size());
    EXPECT_GT(readClip(store, id)->size, 3);

    TextBuffer viewer;
    viewer.setRich(true);
    ASSERT_TRUE(viewer.loadContent(readClipBlob(store, id)));
    EXPECT_EQ(viewer.plainText(), "abc");
    QTextCursor cursor(const_cast<QTextDocument*>(&viewer.document()));
    cursor.setPosition(1);
    const QTextCharFormat format = cursor.charFormat();
    EXPECT_EQ(format.font().family(), "Arial");
    EXPECT_EQ(format.font().pointSize(), 10);
    EXPECT_EQ(format.foreground().color(), QColor(Qt::black));
}

TEST_F(Content, TextOutsideTheWesternCodePageSurvivesAsText)
{
    const QString text = QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442 \u0393\u03b5\u03b9\u03ac "
                                        "\u4f60\u597d \U0001F600 caf\u00e9");
    TextBuffer b;
    b.setRich(true);
    b.setPlainText(text, QFont("Arial", 10));
    TextBuffer back;
    ASSERT_TRUE(back.loadContent(b.saveContent()));
    EXPECT_EQ(back.plainText(), text);
}

TEST_F(Content, PlainModeStoresUtf8WithCrLfAndReadsBack)
{
    TextBuffer b;
    b.setRich(false);
    b.setPlainText(QStringLiteral("line one\r\nzwei \u00fc"), QFont("Arial", 10));
    EXPECT_EQ(b.saveContent(), QByteArray("line one\r\nzwei \xc3\xbc"));
    TextBuffer back;
    back.loadContent(b.saveContent());
    EXPECT_EQ(back.plainText(), QStringLiteral("line one\nzwei \u00fc"));
    // Older plain content in the Windows code page still reads.
    back.loadContent(QByteArray("caf\xe9"));
    EXPECT_EQ(back.plainText(), QStringLiteral("caf\u00e9"));
}

TEST_F(Content, DropFilesOfTwoPathsReadBackAsTwoLinesInEitherForm)
{
    const QStringList paths = {"/home/user/My Documents/report.pdf", "/tmp/a b/\u00e9t\u00e9.txt"};
    EXPECT_EQ(dropFilesText(paths), paths[0] + "\r\n" + paths[1] + "\r\n");
    for (bool rich : {false, true}) {
        TextBuffer capture;
        capture.setRich(rich);
        capture.setPlainText(dropFilesText(paths), QFont("Arial", 10));
        const QByteArray stored = capture.saveContent();
        EXPECT_EQ(stored.startsWith("{\\rtf"), rich);
        TextBuffer back;
        back.loadContent(stored);
        EXPECT_EQ(dropFilesFromText(back.plainText()), paths) << "rich " << rich;
    }
}

TEST_F(Content, BitmapIsAWholeBmpFileAndRoundTripsPixelForPixel)
{
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32}) {
        const QImage original = pattern(format);
        PictureBuffer capture;
        capture.setBitmap(original);
        const QByteArray stored = capture.saveContent();
        ASSERT_TRUE(stored.startsWith("BM"));
        EXPECT_EQ(qFromLittleEndian<quint32>(stored.constData() + 2), quint32(stored.size()));

        const qint64 id = insertClip(store, ClipRecord{}, stored);
        PictureBuffer viewer;
        ASSERT_TRUE(viewer.loadBitmapContent(readClipBlob(store, id)));
        EXPECT_EQ(viewer.kind(), PictureBuffer::Kind::Bitmap);
        EXPECT_EQ(viewer.size(), QSize(7, 5));
        EXPECT_EQ(viewer.image().hasAlphaChannel(), format == QImage::Format_ARGB32);
        EXPECT_EQ(viewer.image().convertToFormat(QImage::Format_ARGB32), original.convertToFormat(QImage::Format_ARGB32))
            << "format " << int(format);
    }
}

TEST_F(Content, EmfDrawsToANonEmptyImageAndIsStoredAsItCame)
{
    const QByteArray emf = rectangleEmf();
    QSize natural;
    const QImage drawn = renderMetafile(emf, &natural);
    ASSERT_FALSE(drawn.isNull());
    EXPECT_FALSE(natural.isEmpty());
    EXPECT_TRUE(hasOpaquePixel(drawn));

    PictureBuffer capture;
    ASSERT_TRUE(capture.setMetafile(emf));
    EXPECT_EQ(capture.kind(), PictureBuffer::Kind::Metafile);
    EXPECT_EQ(capture.saveContent(), emf);
    EXPECT_TRUE(capture.toPng().startsWith("\x89PNG"));
}

TEST_F(Content, DamagedEmfVariantsNeverCrash)
{
    const QByteArray emf = rectangleEmf();
    QRandomGenerator rng(20261216);
    int drawn = 0, refused = 0;
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = emf;
        const int flips = 1 + int(rng.bounded(8));
        for (int i = 0; i < flips; ++i)
            bytes[int(rng.bounded(quint32(bytes.size())))] = char(rng.bounded(256));
        if (round % 3 == 0)
            bytes.truncate(int(rng.bounded(quint32(bytes.size()))));
        QSize natural;
        const QImage image = renderMetafile(bytes, &natural); // must return, drawn or not
        if (image.isNull()) {
            ++refused;
            continue;
        }
        ++drawn;
        // Only a whole record chain is ever drawn, and never beyond the cap.
        EXPECT_TRUE(isWellFormedEmf(bytes)) << "round " << round;
        EXPECT_LE(image.width(), 4096);
        EXPECT_LE(image.height(), 4096);
        EXPECT_GT(image.width(), 0);
    }
    // Both outcomes occur, so the loop really exercised the reader.
    EXPECT_GT(drawn, 0);
    EXPECT_GT(refused, 0);
    // Truncated files are always refused.
    for (int cut : {0, 8, 88, int(emf.size()) - 20, int(emf.size()) - 1})
        EXPECT_TRUE(renderMetafile(emf.left(cut)).isNull()) << cut;
}

struct BadPicture {
    const char* label;
    QByteArray (*bytes)();
};

class BadPictureBytes : public ::testing::TestWithParam<BadPicture> {};

TEST_P(BadPictureBytes, GiveAnEmptyPicture)
{
    const QByteArray bytes = GetParam().bytes();
    PictureBuffer bitmap;
    EXPECT_FALSE(bitmap.loadBitmapContent(bytes));
    EXPECT_TRUE(bitmap.isEmpty());
    EXPECT_TRUE(bitmap.image().isNull());
    EXPECT_TRUE(bitmap.saveContent().isEmpty());
    PictureBuffer metafile;
    EXPECT_FALSE(metafile.loadMetafileContent(bytes));
    EXPECT_TRUE(metafile.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Store, BadPictureBytes,
    ::testing::Values(
        BadPicture{"Empty", [] { return QByteArray(); }},
        BadPicture{"Garbage",
                   [] {
                       QByteArray b(4096, '\0');
                       QRandomGenerator rng(7);
                       for (auto& c : b)
                           c = char(rng.bounded(256));
                       return b;
                   }},
        BadPicture{"JustTheSignature", [] { return QByteArray("BM"); }},
        BadPicture{"HugeDimensions", [] { return bmpHeader(100000, 100000, 32, 64); }},
        BadPicture{"NegativeWidth", [] { return bmpHeader(-5, 5, 24, 100); }},
        BadPicture{"ZeroHeight", [] { return bmpHeader(5, 0, 24, 100); }},
        BadPicture{"ImpossibleDepth", [] { return bmpHeader(4, 4, 7, 64); }},
        BadPicture{"TruncatedPixels", [] { return bmpHeader(64, 64, 24, 100); }},
        BadPicture{"TruncatedRealBmp",
                   [] {
                       PictureBuffer p;
                       p.setBitmap(pattern(QImage::Format_RGB32));
                       return p.saveContent().left(60);
                   }},
        BadPicture{"TruncatedEmf", [] { return rectangleEmf().left(100); }},
        BadPicture{"PlaceableWmf",
                   [] {
                       QByteArray b;
                       put32(b, 0x9AC6CDD7);
                       return b + QByteArray(200, '\0');
                   }},
        BadPicture{"TwoHundredMegabytes", [] { return QByteArray(200 * 1024 * 1024, 'B'); }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(BadTextBytes, DecodeToWhatCanBeReadWithoutCrashing)
{
    TextBuffer b;
    EXPECT_FALSE(b.loadContent(QByteArray()));
    EXPECT_EQ(b.plainText(), "");
    EXPECT_FALSE(b.loadContent(QByteArray(200 * 1024 * 1024, 'a')));
    EXPECT_EQ(b.plainText(), "");

    // Truncated RTF yields at most the text before the damage.
    const QByteArray rtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello \\b world\\b0\\par more}");
    for (int cut = 0; cut < rtf.size(); ++cut) {
        b.loadContent(rtf.left(cut));
        EXPECT_LE(b.plainText().size(), cut);
    }
    // A document that never closes its groups: read as far as it goes.
    EXPECT_TRUE(b.loadContent(QByteArray("{\\rtf1 ") + QByteArray(100000, '{') + "deep"));
    EXPECT_EQ(b.plainText(), "deep");
}

TEST(PictureFormats, EmfChainCheckAcceptsOnlyWholeFiles)
{
    const QByteArray emf = rectangleEmf();
    EXPECT_TRUE(isWellFormedEmf(emf));
    EXPECT_EQ(emfBoundsSize(emf), QSize(100, 50));
    QByteArray noEof = emf.left(emf.size() - 20);
    EXPECT_FALSE(isWellFormedEmf(noEof));
    QByteArray badSize = emf;
    qToLittleEndian<quint32>(7, badSize.data() + 88 + 4); // record size not a multiple of 4
    EXPECT_FALSE(isWellFormedEmf(badSize));
    QByteArray runaway = emf;
    qToLittleEndian<quint32>(0x7FFFFFF0, runaway.data() + 88 + 4);
    EXPECT_FALSE(isWellFormedEmf(runaway));
}
