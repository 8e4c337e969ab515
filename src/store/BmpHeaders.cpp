#include "store/BmpHeaders.h"

#include <QtEndian>

namespace cb::bmp {

namespace {

void put16(QByteArray& b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
void put32(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

constexpr quint32 kBiRgb = 0, kBiBitfields = 3;

// The file header and the fields every info header starts with.
void appendCommon(QByteArray& out, quint32 headerSize, quint32 infoSize, quint32 width, quint32 height,
                  quint16 bitsPerPixel, quint32 compression, quint32 pixelBytes, quint32 xDpm, quint32 yDpm)
{
    out.append("BM", 2);
    put32(out, headerSize + pixelBytes);
    put32(out, 0);
    put32(out, headerSize);
    put32(out, infoSize);
    put32(out, width);
    put32(out, height); // bottom-up rows
    put16(out, 1);
    put16(out, bitsPerPixel);
    put32(out, compression);
    put32(out, pixelBytes);
    put32(out, xDpm);
    put32(out, yDpm);
    put32(out, 0); // colours used, important
    put32(out, 0);
}

} // namespace

void appendHeader24(QByteArray& out, quint32 width, quint32 height, quint32 xDpm, quint32 yDpm)
{
    appendCommon(out, kHeader24Size, 40, width, height, 24, kBiRgb, stride(width, 24) * height, xDpm, yDpm);
}

void appendHeaderV5Alpha(QByteArray& out, quint32 width, quint32 height)
{
    appendCommon(out, kHeaderV5Size, 124, width, height, 32, kBiBitfields, width * height * 4,
                 kDefaultDotsPerMeter, kDefaultDotsPerMeter);
    put32(out, 0x00FF0000); // red
    put32(out, 0x0000FF00); // green
    put32(out, 0x000000FF); // blue
    put32(out, 0xFF000000); // alpha
    put32(out, 0x73524742); // 'sRGB'
    for (int i = 0; i < 9; ++i)
        put32(out, 0); // endpoints
    put32(out, 0);     // gamma red, green, blue
    put32(out, 0);
    put32(out, 0);
    put32(out, 4); // LCS_GM_IMAGES
    put32(out, 0); // profile data, size, reserved
    put32(out, 0);
    put32(out, 0);
}

} // namespace cb::bmp
