#pragma once
// The stored date text of a clip: "MM/dd/yyyy" + " " + the locale's long time
// format without a time-zone name, always in the digits 0-9. Parsed back with
// the same settings, in 0-9 or in the locale's own digits.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QRegularExpression>
#include <QString>

namespace cb {

QString clipDateText(const QDateTime& when, const QLocale& locale = QLocale());
// The format behind it, in QDateTime format syntax.
QString clipDateFormat(const QLocale& locale = QLocale());
// Invalid QDateTime when the text cannot be parsed under this locale.
QDateTime parseClipDate(const QString& text, const QLocale& locale = QLocale());
// The user's short date and short time, or the stored text when unparsable.
QString clipDateDisplay(const QString& text, const QLocale& locale = QLocale());
// Seconds since the epoch for sorting; 0 when unparsable.
qint64 clipDateSortKey(const QString& text, const QLocale& locale = QLocale());

// The same parsing, prepared once for a locale: for sorting or displaying
// many rows (QLocale's own parser and the C library's local-time conversion
// cost tens of microseconds a date). Agrees with parseClipDate; falls back to
// QLocale for formats it does not know. One thread at a time.
class ClipDateParser {
public:
    explicit ClipDateParser(const QLocale& locale = QLocale());
    QDateTime parse(const QString& text) const;
    qint64 sortKey(const QString& text) const;
    QString display(const QString& text) const;

private:
    bool parseParts(const QString& text, QDate& date, QTime& time) const;
    bool localeParse(const QString& text, QDate& date, QTime& time) const;
    mutable QHash<qint64, int> m_dayOffset; // Julian day -> UTC offset; INT_MIN on a switch day

    enum class Field { Month, Day, Year, Hour12, Hour24, Minute, Second, Millis, AmPm };
    QLocale m_locale;
    QString m_format;
    QRegularExpression m_pattern;
    QList<Field> m_fields;
    char16_t m_zero = 0; // the locale's own zero digit when it is not '0'
    bool m_fast = false;
};

} // namespace cb
