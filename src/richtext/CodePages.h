#pragma once
// Windows code pages as RTF uses them: \fcharset numbers, single-byte tables
// built once through iconv, and the Windows-1252 encoding the writer needs.
#include <QByteArray>
#include <QString>

namespace cb::codepage {

// Code page of an RTF \fcharset value; 0 when the charset names none
// (DEFAULT_CHARSET, SYMBOL_CHARSET, unknown), so the document's page applies.
int fromCharset(int charset);

// True for the East Asian double-byte pages (932, 936, 949, 950, 1361).
bool isDoubleByte(int codePage);

// Windows-1252, with 0x80..0x9F per the Windows table (not Latin-1).
QString decodeCp1252(const char* data, qsizetype size);

// Byte in Windows-1252 for a character, or -1 when the page lacks it.
int toCp1252(char16_t ch);

// Decodes bytes in any Windows code page; unknown pages fall back to 1252.
// Single-byte pages use a 256-entry table built once per page.
QString decode(const char* data, qsizetype size, int codePage);

} // namespace cb::codepage
