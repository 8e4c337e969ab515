#pragma once
// Rich Text Format: our own reader (RTF bytes → QTextDocument) and writer
// (QTextDocument → RTF bytes).
#include <QByteArray>

class QTextDocument;

namespace cb::rtf {

// True when the bytes begin like an RTF document ("{\rtf").
bool looksLikeRtf(const QByteArray& bytes);

// Replaces the document's content with the RTF's. Returns false (document
// left empty) when the bytes are not RTF. Damaged input yields the text up to
// the damage; never throws, never loops, memory bounded by the input.
bool read(const QByteArray& bytes, QTextDocument* doc);

// \rtf1\ansi\ansicpg1252\deff0 with font and colour tables; deterministic.
QByteArray write(const QTextDocument& doc);

} // namespace cb::rtf
