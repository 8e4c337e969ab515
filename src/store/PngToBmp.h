#pragma once
// A quick path from the PNG files other programs put on the clipboard to the
// BMP form clips are stored in, without a decoded image between them. Handles
// the common kind (8-bit RGB or RGBA, not interlaced); for anything else, or
// anything damaged, it answers empty and the caller takes the general decoder.
#include <QByteArray>
#include <QSize>

namespace cb {

// The BMP file, as encodeBmp would write it for the decoded picture (24-bit,
// or 32-bit with a BITMAPV5 header when the PNG has alpha); empty when the
// PNG is not of the handled kind, is damaged, or has more than maxPixels.
QByteArray pngToBmp(const QByteArray& png, qint64 maxPixels, QSize* size = nullptr);

// True for a whole PNG of that kind, found from its chunks alone (every
// checksum, the header's limits, pixel data and an end): such bytes can be
// stored as they are, with no decoding. size gets the picture's size.
bool isStorablePng(const QByteArray& png, qint64 maxPixels, QSize* size = nullptr);
// The size a PNG's header announces (any kind); empty when the bytes do not
// start as a PNG does.
QSize pngHeaderSize(const QByteArray& png);
bool looksLikePng(const QByteArray& bytes);

} // namespace cb
