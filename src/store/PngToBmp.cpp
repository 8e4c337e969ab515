#include "store/PngToBmp.h"

#include "store/BmpHeaders.h"

#include <QtEndian>

#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace cb {

namespace {

constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
constexpr int kColorRgb = 2, kColorRgba = 6;

quint32 be32(const char* p)
{
    return qFromBigEndian<quint32>(p);
}

struct Header {
    quint32 width = 0;
    quint32 height = 0;
    int channels = 0; // 3 or 4
    quint32 xDpm = bmp::kDefaultDotsPerMeter;
    quint32 yDpm = bmp::kDefaultDotsPerMeter;
    qint64 dataBytes = 0;  // compressed pixels, over every IDAT chunk
    QByteArray streamHead; // their first two bytes: the zlib header
};

// Deflate packs at most about 1032 bytes into one: a stream too short for
// the announced size cannot hold the picture.
bool plausibleStream(const Header& h)
{
    const qint64 rawSize = (qint64(h.width) * h.channels + 1) * h.height;
    if (rawSize / 1032 > h.dataBytes + 64 || h.streamHead.size() < 2)
        return false;
    const int cmf = quint8(h.streamHead.at(0)), flg = quint8(h.streamHead.at(1));
    return (cmf & 0x0f) == 8 && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0 && !(flg & 0x20);
}

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// Walks the chunks, checks every checksum, and gathers the compressed
// pixels. False for anything outside the handled kind.
bool readChunks(const QByteArray& png, qint64 maxPixels, Header& h, QByteArray* compressed)
{
    const char* data = png.constData();
    const qsizetype size = png.size();
    if (size < 8 + 25 || std::memcmp(data, kSignature, 8) != 0)
        return false;
    qsizetype at = 8;
    bool first = true, sawData = false, dataEnded = false;
    while (true) {
        if (size - at < 12)
            return false;
        const quint32 length = be32(data + at);
        if (length > quint32(size - at - 12))
            return false;
        const char* type = data + at + 4;
        const char* body = type + 4;
        const quint32 crc = be32(body + length);
        if (libdeflate_crc32(0, type, length + 4) != crc)
            return false;
        at += 12 + qsizetype(length);

        const bool isIhdr = std::memcmp(type, "IHDR", 4) == 0;
        if (first != isIhdr)
            return false;
        first = false;
        if (isIhdr) {
            if (length != 13)
                return false;
            h.width = be32(body);
            h.height = be32(body + 4);
            const int depth = quint8(body[8]), color = quint8(body[9]);
            const int compression = quint8(body[10]), filter = quint8(body[11]), interlace = quint8(body[12]);
            if (h.width == 0 || h.height == 0 || h.width > (1u << 24) || h.height > (1u << 24)
                || qint64(h.width) * h.height > maxPixels)
                return false;
            if (depth != 8 || (color != kColorRgb && color != kColorRgba) || compression != 0 || filter != 0
                || interlace != 0)
                return false;
            h.channels = color == kColorRgba ? 4 : 3;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (dataEnded)
                return false;
            sawData = true;
            h.dataBytes += length;
            if (h.streamHead.size() < 2)
                h.streamHead.append(body, qMin<qsizetype>(length, 2 - h.streamHead.size()));
            if (compressed)
                compressed->append(body, length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            return sawData;
        } else {
            if (sawData)
                dataEnded = true;
            if (std::memcmp(type, "pHYs", 4) == 0 && length == 9 && body[8] == 1) {
                h.xDpm = be32(body);
                h.yDpm = be32(body + 4);
            } else if (std::memcmp(type, "tRNS", 4) == 0) {
                return false; // a transparent colour key: the general decoder applies it
            } else if ((type[0] & 0x20) == 0 && std::memcmp(type, "PLTE", 4) != 0) {
                return false; // an unknown critical chunk
            }
        }
    }
}

int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// Undoes one row's filter in place; prev is the row above, already undone
// (nullptr for the first row).
bool unfilterRow(int filter, quint8* row, const quint8* prev, qsizetype length, int bpp)
{
    switch (filter) {
    case 0:
        return true;
    case 1:
        for (qsizetype i = bpp; i < length; ++i)
            row[i] = quint8(row[i] + row[i - bpp]);
        return true;
    case 2:
        if (prev)
            for (qsizetype i = 0; i < length; ++i)
                row[i] = quint8(row[i] + prev[i]);
        return true;
    case 3:
        for (qsizetype i = 0; i < length; ++i) {
            const int left = i >= bpp ? row[i - bpp] : 0;
            const int up = prev ? prev[i] : 0;
            row[i] = quint8(row[i] + ((left + up) >> 1));
        }
        return true;
    case 4:
        for (qsizetype i = 0; i < length; ++i) {
            const int left = i >= bpp ? row[i - bpp] : 0;
            const int up = prev ? prev[i] : 0;
            const int upLeft = prev && i >= bpp ? prev[i - bpp] : 0;
            row[i] = quint8(row[i] + paeth(left, up, upLeft));
        }
        return true;
    default:
        return false;
    }
}

} // namespace

QByteArray pngToBmp(const QByteArray& png, qint64 maxPixels, QSize* size)
{
    Header h;
    QByteArray compressed;
    if (!readChunks(png, maxPixels, h, &compressed))
        return {};

    // Each row is its filter byte and its pixels; the stream must hold
    // exactly that many bytes.
    const qsizetype rowBytes = qsizetype(h.width) * h.channels;
    const qsizetype rawSize = (rowBytes + 1) * h.height;
    // Deflate packs at most about 1032 bytes into one: a stream too short
    // for the announced size is refused before its buffer is made.
    if (rawSize / 1032 > compressed.size() + 64)
        return {};
    QByteArray raw(rawSize, Qt::Uninitialized);
    const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> inflater(libdeflate_alloc_decompressor());
    if (!inflater
        || libdeflate_zlib_decompress(inflater.get(), compressed.constData(), size_t(compressed.size()),
                                      raw.data(), size_t(rawSize), nullptr)
               != LIBDEFLATE_SUCCESS)
        return {};
    compressed = QByteArray();

    QByteArray out;
    if (h.channels == 3)
        bmp::appendHeader24(out, h.width, h.height, h.xDpm, h.yDpm);
    else
        bmp::appendHeaderV5Alpha(out, h.width, h.height);
    const qsizetype header = out.size();
    const qsizetype outStride = h.channels == 3 ? bmp::stride(h.width, 24) : rowBytes;
    out.resize(header + outStride * h.height);

    auto* base = reinterpret_cast<quint8*>(raw.data());
    const quint8* prev = nullptr;
    for (quint32 y = 0; y < h.height; ++y) {
        quint8* line = base + qsizetype(y) * (rowBytes + 1);
        quint8* pixels = line + 1;
        if (!unfilterRow(line[0], pixels, prev, rowBytes, h.channels))
            return {};
        prev = pixels;
        // Bottom-up rows, blue first.
        auto* dst = reinterpret_cast<quint8*>(out.data()) + header + qsizetype(h.height - 1 - y) * outStride;
        const quint8* src = pixels;
        if (h.channels == 3) {
            for (quint32 x = 0; x < h.width; ++x, src += 3, dst += 3) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
            }
            std::memset(dst, 0, size_t(outStride - rowBytes));
        } else {
            for (quint32 x = 0; x < h.width; ++x, src += 4, dst += 4) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
                dst[3] = src[3];
            }
        }
    }
    if (size)
        *size = QSize(int(h.width), int(h.height));
    return out;
}

bool isStorablePng(const QByteArray& png, qint64 maxPixels, QSize* size)
{
    Header h;
    if (!readChunks(png, maxPixels, h, nullptr) || !plausibleStream(h))
        return false;
    if (size)
        *size = QSize(int(h.width), int(h.height));
    return true;
}

bool looksLikePng(const QByteArray& bytes)
{
    return bytes.size() >= 8 && std::memcmp(bytes.constData(), kSignature, 8) == 0;
}

QSize pngHeaderSize(const QByteArray& png)
{
    if (!looksLikePng(png) || png.size() < 8 + 8 + 13 || std::memcmp(png.constData() + 12, "IHDR", 4) != 0)
        return {};
    const quint32 w = be32(png.constData() + 16), h = be32(png.constData() + 20);
    if (w == 0 || h == 0 || w > (1u << 24) || h > (1u << 24))
        return {};
    return QSize(int(w), int(h));
}

} // namespace cb
