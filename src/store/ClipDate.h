#pragma once
// The stored date text of a clip: "MM/dd/yyyy" + " " + the locale's long time
// format without a time-zone name. Parsed back with the same settings.
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace cb {

QString clipDateText(const QDateTime& when, const QLocale& locale = QLocale());
// Invalid QDateTime when the text cannot be parsed under this locale.
QDateTime parseClipDate(const QString& text, const QLocale& locale = QLocale());
// The user's short date and short time, or the stored text when unparsable.
QString clipDateDisplay(const QString& text, const QLocale& locale = QLocale());
// Seconds since the epoch for sorting; 0 when unparsable.
qint64 clipDateSortKey(const QString& text, const QLocale& locale = QLocale());

} // namespace cb
