#include "store/ClipDate.h"

namespace cb {

namespace {

// The locale's long time format without its time-zone part ("t", "tt", ...)
// and the spaces around it. Quoted literal text is left alone.
QString timeFormatWithoutZone(const QLocale& locale)
{
    const QString fmt = locale.timeFormat(QLocale::LongFormat);
    QString out;
    out.reserve(fmt.size());
    bool quoted = false;
    for (qsizetype i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            out += c;
            continue;
        }
        if (!quoted && c == QLatin1Char('t')) {
            while (i + 1 < fmt.size() && fmt.at(i + 1) == QLatin1Char('t'))
                ++i;
            while (!out.isEmpty() && out.back().isSpace())
                out.chop(1);
            while (i + 1 < fmt.size() && fmt.at(i + 1).isSpace())
                ++i;
            // Keep one space when the zone sat between two parts of the time.
            if (!out.isEmpty() && i + 1 < fmt.size())
                out += QLatin1Char(' ');
            continue;
        }
        out += c;
    }
    return out.trimmed();
}

QString storedFormat(const QLocale& locale)
{
    return QStringLiteral("MM/dd/yyyy ") + timeFormatWithoutZone(locale);
}

} // namespace

QString clipDateText(const QDateTime& when, const QLocale& locale)
{
    if (!when.isValid())
        return QString();
    return locale.toString(when.toLocalTime(), storedFormat(locale));
}

QDateTime parseClipDate(const QString& text, const QLocale& locale)
{
    if (text.isEmpty())
        return {};
    return locale.toDateTime(text, storedFormat(locale));
}

QString clipDateDisplay(const QString& text, const QLocale& locale)
{
    const QDateTime when = parseClipDate(text, locale);
    if (!when.isValid())
        return text;
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(when.time(), QLocale::ShortFormat);
}

qint64 clipDateSortKey(const QString& text, const QLocale& locale)
{
    const QDateTime when = parseClipDate(text, locale);
    return when.isValid() ? when.toSecsSinceEpoch() : 0;
}

} // namespace cb
