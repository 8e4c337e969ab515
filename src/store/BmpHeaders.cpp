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

} // namespace

void appendHeader24(QByteArray& out, quint32 width, quint32 height, quint32 xDpm, quint32 yDpm)
{
    const quint32 pixelBytes = stride(width, 24) * height;
    out.append("BM", 2);
    put32(out, kHeader24Size + pixelBytes);
    put32(out, 0);
    put32(out, kHeader24Size);
    put32(out, 40);
    put32(out, width);
    put32(out, height);
    put16(out, 1);
    put16(out, 24);
    put32(out, kBiRgb);
    put32(out, pixelBytes);
    put32(out, xDpm);
    put32(out, yDpm);
    put32(out, 0);
    put32(out, 0);
}

void appendHeaderV5Alpha(QByteArray& out, quint32 width, quint32 height)
{
    const quint32 pixelBytes = width * height * 4;
    out.append("BM", 2);
    put32(out, kHeaderV5Size + pixelBytes);
    put32(out, 0);
    put32(out, kHeaderV5Size);
    put32(out, 124);
    put32(out, width);
    put32(out, height);
    put16(out, 1);
    put16(out, 32);
    put32(out, kBiBitfields);
    put32(out, pixelBytes);
    put32(out, kDefaultDotsPerMeter);
    put32(out, kDefaultDotsPerMeter);
    put32(out, 0);
    put32(out, 0);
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
