#pragma once
// QTextDocument → RTF that rich-edit controls, Word and LibreOffice open:
// Windows-1252 body with \uN? for everything outside it, font and colour
// tables in order of first use, old-style (\pn) lists. Deterministic.
#include <QByteArray>

class QTextDocument;

namespace cb::rtf {

QByteArray writeDocument(const QTextDocument& doc);

} // namespace cb::rtf
