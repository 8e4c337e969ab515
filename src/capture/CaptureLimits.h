#pragma once
// Hard ceilings on what one clipboard change may make us hold, whatever the
// size-limit settings say. Clipboard data is untrusted input.
#include <QtGlobal>

namespace cb::capturelimits {

// Bytes of one clipboard target taken at all.
inline constexpr qint64 kMaxFormatBytes = 64ll * 1024 * 1024;
// Characters of text (plain, rich or a file list) made into a clip: 4 M
// characters already take about two seconds and 60 MB to lay out and write.
inline constexpr qint64 kMaxTextChars = 4ll * 1024 * 1024;
// Bytes of rich text parsed; a larger document is taken as its plain text.
inline constexpr qint64 kMaxRtfBytes = 16ll * 1024 * 1024;
// Pixels of one picture (40 megapixels: 160 MB decoded).
inline constexpr qint64 kMaxImagePixels = 40ll * 1000 * 1000;
// Decoder allocation ceiling handed to QImageReader, in MB.
inline constexpr int kImageAllocationMb = 200;
// Paths of one file list.
inline constexpr int kMaxFilePaths = 100000;
// Bytes of HTML kept as a clip's notes.
inline constexpr qint64 kMaxHtmlBytes = 4ll * 1024 * 1024;

} // namespace cb::capturelimits
