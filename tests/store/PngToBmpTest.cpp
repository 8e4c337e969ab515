// The quick PNG path must give exactly what the general decoder and the BMP
// writer give, and must leave everything it does not handle to them.
#include "PngTestImages.h"

#include "store/PictureFormats.h"
#include "store/PngToBmp.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace cb;

namespace {

constexpr qint64 kMaxPixels = 40'000'000;

// The general path: Qt's decoder, then our BMP writer.
QByteArray generalPath(const QByteArray& png)
{
    return encodeBmp(QImage::fromData(png, "PNG"));
}

// Bytes 38..45 hold the resolution, which Qt takes from the screen when the
// file does not give one.
QByteArray withoutResolution(QByteArray bmp)
{
    if (bmp.size() > 46)
        bmp.replace(38, 8, QByteArray(8, '\0'));
    return bmp;
}

int noFilter(int) { return 0; }
int sub(int) { return 1; }
int up(int) { return 2; }
int average(int) { return 3; }
int paethFilter(int) { return 4; }
int mixed(int y) { return y % 5; }

} // namespace

TEST(PngToBmp, GivesWhatTheGeneralDecoderGivesForEveryFilterAndLayout)
{
    const struct {
        const char* name;
        int (*filter)(int);
    } filters[] = {{"none", noFilter}, {"sub", sub}, {"up", up}, {"average", average}, {"paeth", paethFilter},
                   {"mixed", mixed}};
    const QList<QPair<int, int>> sizes{{1, 1}, {5, 3}, {31, 9}};
    unsigned seed = 1;
    for (const int color : {2, 6}) {
        const int channels = color == 6 ? 4 : 3;
        for (const auto& [w, h] : sizes)
            for (const auto& f : filters)
                for (const int piece : {1 << 30, 7}) {
                    SCOPED_TRACE(::testing::Message() << "color " << color << " " << w << "x" << h << " "
                                                      << f.name << " idat " << piece);
                    const QByteArray raw = pngtest::filtered(pngtest::randomRows(w, h, channels, ++seed), channels,
                                                             f.filter);
                    const QByteArray png = pngtest::png(w, h, color, raw, piece);
                    QSize size;
                    const QByteArray quick = pngToBmp(png, kMaxPixels, &size);
                    ASSERT_FALSE(quick.isEmpty());
                    EXPECT_EQ(size, QSize(w, h));
                    EXPECT_EQ(withoutResolution(quick), withoutResolution(generalPath(png)));
                    EXPECT_EQ(decodeBmp(quick), QImage::fromData(png, "PNG").convertToFormat(
                                                    color == 6 ? QImage::Format_ARGB32 : QImage::Format_RGB32));
                }
    }
}

TEST(PngToBmp, ResolutionComesFromThePhysChunk)
{
    QByteArray phys(9, '\0');
    qToBigEndian<quint32>(3780, phys.data());
    qToBigEndian<quint32>(3779, phys.data() + 4);
    phys[8] = 1; // metres
    const QByteArray raw = pngtest::filtered(pngtest::randomRows(4, 2, 3, 7), 3, noFilter);
    const QByteArray bmp = pngToBmp(pngtest::png(4, 2, 2, raw, 1 << 30, pngtest::chunk("pHYs", phys)), kMaxPixels);
    ASSERT_GT(bmp.size(), 46);
    EXPECT_EQ(qFromLittleEndian<quint32>(bmp.constData() + 38), 3780u);
    EXPECT_EQ(qFromLittleEndian<quint32>(bmp.constData() + 42), 3779u);
}

TEST(PngToBmp, OtherKindsAndDamageAreLeftToTheGeneralDecoder)
{
    using namespace pngtest;
    const QByteArray rgbRows = filtered(randomRows(6, 4, 3, 3), 3, mixed);
    const QByteArray good = png(6, 4, 2, rgbRows);
    ASSERT_FALSE(pngToBmp(good, kMaxPixels).isEmpty());
    auto withHeader = [&](const QByteArray& header, const QByteArray& rows) {
        return signature() + header + chunk("IDAT", zlib(rows)) + chunk("IEND", {});
    };
    QByteArray badCrc = good;
    badCrc[badCrc.indexOf("IDAT") + 6] ^= 0x01;
    QByteArray badFilter = rgbRows;
    badFilter[0] = 5;

    const QList<QPair<const char*, QByteArray>> cases{
        {"16-bit", withHeader(ihdr(6, 4, 16, 2), QByteArray(4 * (1 + 36), '\0'))},
        {"palette", withHeader(ihdr(6, 4, 8, 3), QByteArray(4 * 7, '\0'))},
        {"grey", withHeader(ihdr(6, 4, 8, 0), QByteArray(4 * 7, '\0'))},
        {"interlaced", withHeader(ihdr(6, 4, 8, 2, 1), rgbRows)},
        {"colour key", png(6, 4, 2, rgbRows, 1 << 30, chunk("tRNS", QByteArray(6, '\0')))},
        {"unknown critical chunk", png(6, 4, 2, rgbRows, 1 << 30, chunk("ABCD", "x"))},
        {"checksum", badCrc},
        {"a row short", withHeader(ihdr(6, 5, 8, 2), rgbRows)},
        {"a row too many", withHeader(ihdr(6, 3, 8, 2), rgbRows)},
        {"filter type 5", withHeader(ihdr(6, 4, 8, 2), badFilter)},
        {"damaged stream", withHeader(ihdr(6, 4, 8, 2), zlib(rgbRows).left(10) + QByteArray(20, 'z'))},
        {"no pixel data", signature() + ihdr(6, 4, 8, 2) + chunk("IEND", {})},
        {"pixel data split by another chunk",
         signature() + ihdr(6, 4, 8, 2) + chunk("IDAT", zlib(rgbRows).left(5)) + chunk("tEXt", "a\0b") +
             chunk("IDAT", zlib(rgbRows).mid(5)) + chunk("IEND", {})},
        {"no end", good.left(good.size() - 12)},
        {"cut short", good.left(good.size() / 2)},
        {"zero width", withHeader(ihdr(0, 4, 8, 2), QByteArray(4, '\0'))},
        {"header not first", signature() + chunk("tEXt", "a\0b") + good.mid(8)},
        {"not a PNG", QByteArray("BM") + good.mid(2)},
        {"empty", QByteArray()},
    };
    for (const auto& [label, bytes] : cases)
        EXPECT_TRUE(pngToBmp(bytes, kMaxPixels).isEmpty()) << label;

    // Over the pixel ceiling, checked from the header alone.
    EXPECT_TRUE(pngToBmp(good, 6 * 4 - 1).isEmpty());
    EXPECT_TRUE(pngToBmp(signature() + ihdr(1u << 20, 1u << 20, 8, 2) + chunk("IEND", {}), kMaxPixels).isEmpty());
}

// Damage behind valid checksums reaches the inflater and the filters.
TEST(PngToBmp, RandomDamageIsRefusedOrGivesAWholeFile)
{
    std::mt19937 gen(2026);
    for (int round = 0; round < 3000; ++round) {
        const int w = 1 + int(gen() % 20), h = 1 + int(gen() % 20);
        const int color = gen() % 2 ? 6 : 2;
        const int channels = color == 6 ? 4 : 3;
        QByteArray rows = pngtest::filtered(pngtest::randomRows(w, h, channels, gen()), channels, mixed);
        QByteArray z = pngtest::zlib(rows);
        const int damage = int(gen() % 4);
        if (damage == 0)
            rows[gen() % rows.size()] = char(gen());
        if (damage == 1)
            z[gen() % z.size()] = char(gen());
        if (damage == 2)
            z.truncate(qsizetype(gen() % z.size()));
        const int headerH = damage == 3 ? int(gen() % 40) : h;
        const QByteArray png = pngtest::signature() + pngtest::ihdr(quint32(w), quint32(headerH), 8, color) +
                               pngtest::chunk("IDAT", damage == 0 ? pngtest::zlib(rows) : z) +
                               pngtest::chunk("IEND", {});
        QSize size;
        const QByteArray bmp = pngToBmp(png, kMaxPixels, &size);
        if (bmp.isEmpty())
            continue;
        const qsizetype stride = color == 6 ? w * 4 : ((w * 3 + 3) / 4) * 4;
        const qsizetype header = color == 6 ? 138 : 54;
        ASSERT_EQ(bmp.size(), header + stride * size.height()) << round;
        ASSERT_FALSE(decodeBmp(bmp).isNull()) << round;
    }
}
