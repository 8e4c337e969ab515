#pragma once
// The headers of the two BMP forms clips are stored in.
#include <QByteArray>

namespace cb::bmp {

constexpr quint32 kHeader24Size = 14 + 40;
constexpr quint32 kHeaderV5Size = 14 + 124;
// 72 dpi, for pictures that do not say.
constexpr quint32 kDefaultDotsPerMeter = 2835;

// Row length in bytes: rows are padded to four bytes.
constexpr quint32 stride(quint32 width, quint32 bitsPerPixel)
{
    return ((width * bitsPerPixel + 31) / 32) * 4;
}

// 24-bit BI_RGB with a BITMAPINFOHEADER, bottom-up rows.
void appendHeader24(QByteArray& out, quint32 width, quint32 height, quint32 xDpm = kDefaultDotsPerMeter,
                    quint32 yDpm = kDefaultDotsPerMeter);
// 32-bit B, G, R, A with a BITMAPV5HEADER and an alpha mask, bottom-up rows.
void appendHeaderV5Alpha(QByteArray& out, quint32 width, quint32 height);

} // namespace cb::bmp
