#pragma once
// Decoding of 8-bit and Unicode text files and clipboard bytes.
#include <QByteArray>
#include <QString>

namespace cb {

// UTF-16 (either order) and UTF-8 by their byte-order marks; otherwise UTF-8
// when valid, else Windows-1252.
QString decodeText(const QByteArray& bytes);
// Decodes bytes in a Windows code page (1252, 1251, 932, ...) via iconv;
// falls back to Windows-1252 for unknown pages.
QString decodeCodePage(const QByteArray& bytes, int codePage);
// Text files we write: UTF-8 without a byte-order mark.
QByteArray encodeText(const QString& text);

} // namespace cb
