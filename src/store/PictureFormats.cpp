#include "store/PictureFormats.h"

#include "store/BmpHeaders.h"

#include <QBuffer>
#include <QtEndian>

namespace cb {

namespace {

quint16 u16(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 u32(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}
qint32 i32(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<qint32>(b.constData() + at);
}
constexpr quint32 kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6;

QByteArray encodeBmpWithAlpha(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const quint32 w = quint32(image.width());
    const quint32 h = quint32(image.height());
    QByteArray out;
    bmp::appendHeaderV5Alpha(out, w, h);
    const qsizetype header = out.size();
    out.resize(header + qsizetype(w) * h * 4);
    // ARGB32 scanlines are B, G, R, A in memory on a little-endian machine,
    // exactly the masks of the header; written explicitly to stay byte-order safe.
    char* dst = out.data() + header;
    for (int y = int(h) - 1; y >= 0; --y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (quint32 x = 0; x < w; ++x, dst += 4)
            qToLittleEndian<quint32>(line[x], dst);
    }
    return out;
}

} // namespace

QByteArray encodeBmp(const QImage& image)
{
    if (image.isNull())
        return {};
    if (image.hasAlphaChannel())
        return encodeBmpWithAlpha(image);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP"))
        return {};
    return out;
}

QImage decodeBmp(const QByteArray& bmp)
{
    if (bmp.size() < 14 + 12 || bmp.at(0) != 'B' || bmp.at(1) != 'M')
        return {};
    const quint32 offBits = u32(bmp, 10);
    const quint32 dibSize = u32(bmp, 14);
    qint64 width = 0, height = 0;
    quint32 bpp = 0, compression = kBiRgb;
    if (dibSize == 12) {
        width = u16(bmp, 18);
        height = u16(bmp, 20);
        bpp = u16(bmp, 24);
    } else if (dibSize >= 40 && dibSize <= 124) {
        if (bmp.size() < qsizetype(14 + 40))
            return {};
        width = i32(bmp, 18);
        height = i32(bmp, 22);
        bpp = u16(bmp, 28);
        compression = u32(bmp, 30);
    } else {
        return {};
    }
    height = qAbs(height); // negative: rows top-down
    if (width <= 0 || height <= 0 || width * height > kMaxBitmapPixels)
        return {};
    if (offBits < 14 + dibSize || offBits > quint32(bmp.size()))
        return {};

    switch (compression) {
    case kBiRgb:
    case kBiBitfields:
    case kBiAlphaBitfields: {
        if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
            return {};
        // Every row must be there: a truncated file is not a picture.
        const qint64 stride = ((width * bpp + 31) / 32) * 4;
        if (qint64(offBits) + stride * height > bmp.size())
            return {};
        break;
    }
    case kBiRle8:
        if (bpp != 8)
            return {};
        break;
    case kBiRle4:
        if (bpp != 4)
            return {};
        break;
    default:
        return {}; // JPEG or PNG inside a BMP, or nonsense
    }
    return QImage::fromData(bmp, "BMP");
}

bool isWellFormedEmf(const QByteArray& emf)
{
    constexpr quint32 kEmrHeader = 1, kEmrEof = 14, kEmfSignature = 0x464D4520;
    const qsizetype total = emf.size();
    if (total < 88 || total > kMaxEmfBytes)
        return false;
    if (u32(emf, 0) != kEmrHeader || u32(emf, 40) != kEmfSignature)
        return false;
    qsizetype pos = 0;
    bool first = true;
    while (pos + 8 <= total) {
        const quint32 type = u32(emf, pos);
        const quint32 size = u32(emf, pos + 4);
        if (size < 8 || size % 4 != 0 || qsizetype(size) > total - pos)
            return false;
        if (first && size < 88)
            return false;
        if (!first && type == kEmrHeader)
            return false;
        first = false;
        if (type == kEmrEof)
            return true;
        pos += size;
    }
    return false;
}

QSize emfBoundsSize(const QByteArray& emf)
{
    if (emf.size() < 88)
        return {};
    const qint64 w = qint64(i32(emf, 16)) - i32(emf, 8) + 1;
    const qint64 h = qint64(i32(emf, 20)) - i32(emf, 12) + 1;
    if (w <= 0 || h <= 0 || w > 1 << 20 || h > 1 << 20)
        return {};
    return QSize(int(w), int(h));
}

} // namespace cb
