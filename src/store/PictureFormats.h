#pragma once
// Byte-level checks and encoders for the stored picture forms: BMP files
// (with alpha kept) and EMF files. Untrusted bytes are checked here before
// any decoder allocates for them or walks them.
#include <QByteArray>
#include <QImage>
#include <QSize>

namespace cb {

// Largest bitmap we decode: 64 megapixels (256 MB as 32-bit pixels, Qt's own
// image-reader limit). Larger or impossible dimensions give an empty picture.
constexpr qint64 kMaxBitmapPixels = 64LL * 1024 * 1024;
// Largest metafile file we hand to the converter, and the largest side of
// the image a metafile is drawn to (larger drawings are scaled down).
constexpr qsizetype kMaxEmfBytes = 64 * 1024 * 1024;
constexpr int kMaxMetafileSide = 4096;

// A complete BMP file: 24-bit through Qt for opaque pictures, 32-bit with a
// BITMAPV5 header and an alpha mask for pictures with an alpha channel.
QByteArray encodeBmp(const QImage& image);
// Null image for anything that is not a whole, sane BMP file.
QImage decodeBmp(const QByteArray& bmp);

// True for an EMF file whose header and record chain are intact up to its
// end-of-file record.
bool isWellFormedEmf(const QByteArray& emf);
// The picture's bounds in device pixels from the EMF header; empty when absent.
QSize emfBoundsSize(const QByteArray& emf);

} // namespace cb
