#pragma once
// Helpers for the RTF tests: fixtures, formats at a piece of text, and a
// description of a document's text and formatting for comparisons.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>

#include <ostream>

class QTextDocument;

namespace rtftest {

QByteArray fixture(const QString& name);
QStringList fixtureNames();

// Block texts, with line breaks shown as "\u2028".
QStringList blocks(const QTextDocument& doc);

// Format of the first character of the first occurrence of needle.
QTextCharFormat formatAt(const QTextDocument& doc, const QString& needle);
QTextBlockFormat blockFormatAt(const QTextDocument& doc, const QString& needle);
// List style of the block holding needle; 0 (ListStyleUndefined) when none.
int listStyleAt(const QTextDocument& doc, const QString& needle);

// Text and the formatting the codec keeps, one line per block and per run,
// with font and size made explicit (the document's default where unset).
QString describe(const QTextDocument& doc);

} // namespace rtftest

// Readable QString in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
