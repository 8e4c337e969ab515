#include "store/ClipDate.h"

#include <QHash>

#include <climits>
#include <memory>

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

// The locale's own digits, when they are not 0-9: the first of the ten.
char16_t nativeZero(const QLocale& locale)
{
    const QString zero = locale.zeroDigit();
    if (zero.size() != 1 || zero.at(0) == QLatin1Char('0'))
        return 0;
    return zero.at(0).unicode();
}

// Stored dates are a file format: their digits are always 0-9, whatever
// digits the locale writes.
QString toAsciiDigits(QString text, char16_t zero)
{
    if (zero == 0)
        return text;
    for (QChar& c : text)
        if (c.unicode() >= zero && c.unicode() <= zero + 9)
            c = QChar(u'0' + (c.unicode() - zero));
    return text;
}

QString toNativeDigits(QString text, char16_t zero)
{
    if (zero == 0)
        return text;
    for (QChar& c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(char16_t(zero + (c.unicode() - u'0')));
    return text;
}

} // namespace

QString clipDateFormat(const QLocale& locale)
{
    return storedFormat(locale);
}

QString clipDateText(const QDateTime& when, const QLocale& locale)
{
    if (!when.isValid())
        return QString();
    return toAsciiDigits(locale.toString(when.toLocalTime(), storedFormat(locale)), nativeZero(locale));
}

namespace {
// One prepared parser per locale setting in use (usually just one).
const ClipDateParser& parserFor(const QLocale& locale)
{
    thread_local QHash<QString, std::shared_ptr<ClipDateParser>> cache;
    const QString key = storedFormat(locale) + QChar(0) + locale.amText() + QChar(0) + locale.pmText() + QChar(0)
        + locale.zeroDigit() + QChar(0) + locale.name();
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() > 16)
            cache.clear();
        it = cache.insert(key, std::make_shared<ClipDateParser>(locale));
    }
    return **it;
}
} // namespace

QDateTime parseClipDate(const QString& text, const QLocale& locale)
{
    return parserFor(locale).parse(text);
}

namespace {
QString displayOf(const QDateTime& when, const QString& text, const QLocale& locale)
{
    if (!when.isValid())
        return text;
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(when.time(), QLocale::ShortFormat);
}
} // namespace

QString clipDateDisplay(const QString& text, const QLocale& locale)
{
    return displayOf(parseClipDate(text, locale), text, locale);
}

qint64 clipDateSortKey(const QString& text, const QLocale& locale)
{
    return parserFor(locale).sortKey(text);
}

// ---------------------------------------------------------------- ClipDateParser

ClipDateParser::ClipDateParser(const QLocale& locale) : m_locale(locale), m_format(storedFormat(locale))
{
    // Texts are matched with 0-9; the locale's own digits (older files) are
    // turned into those first.
    m_zero = nativeZero(locale);
    QString regex = QStringLiteral("^");
    bool hasAmPm = false;
    const QString& f = m_format;
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f.at(i);
        if (c == QLatin1Char('\'')) {
            // Quoted literal; '' inside (or alone) is one quote.
            qsizetype j = i + 1;
            QString literal;
            while (j < f.size()) {
                if (f.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < f.size() && f.at(j + 1) == QLatin1Char('\'')) {
                        literal += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    break;
                }
                literal += f.at(j++);
            }
            if (j == i + 1 && j < f.size())
                literal = QStringLiteral("'");
            regex += QRegularExpression::escape(literal);
            i = j + 1;
            continue;
        }
        qsizetype run = 1;
        while (i + run < f.size() && f.at(i + run) == c)
            ++run;
        auto field = [&](Field kind, const char* digits) {
            regex += QLatin1String("(") + QLatin1String(digits) + QLatin1String(")");
            m_fields << kind;
        };
        const char ch = c.toLatin1();
        bool known = true;
        switch (ch) {
        case 'M': run <= 2 ? field(Field::Month, run == 2 ? "\\d{2}" : "\\d{1,2}") : void(known = false); break;
        case 'd': run <= 2 ? field(Field::Day, run == 2 ? "\\d{2}" : "\\d{1,2}") : void(known = false); break;
        case 'y': run == 4 ? field(Field::Year, "\\d{4}") : void(known = false); break;
        case 'h': run <= 2 ? field(Field::Hour12, run == 2 ? "\\d{2}" : "\\d{1,2}") : void(known = false); break;
        case 'H': run <= 2 ? field(Field::Hour24, run == 2 ? "\\d{2}" : "\\d{1,2}") : void(known = false); break;
        case 'm': run <= 2 ? field(Field::Minute, run == 2 ? "\\d{2}" : "\\d{1,2}") : void(known = false); break;
        case 's': run <= 2 ? field(Field::Second, run == 2 ? "\\d{2}" : "\\d{1,2}") : void(known = false); break;
        case 'z': run == 1 || run == 3 ? field(Field::Millis, run == 3 ? "\\d{3}" : "\\d{1,3}") : void(known = false); break;
        case 'A':
        case 'a': {
            run = 1;
            if (i + 1 < f.size() && (f.at(i + 1) == QLatin1Char('P') || f.at(i + 1) == QLatin1Char('p')))
                run = 2;
            regex += QLatin1String("(") + QRegularExpression::escape(locale.amText()) + QLatin1String("|")
                + QRegularExpression::escape(locale.pmText()) + QLatin1String(")");
            m_fields << Field::AmPm;
            hasAmPm = true;
            break;
        }
        case 'P':
        case 'p':
        case 't':
            known = false;
            break;
        default:
            regex += QRegularExpression::escape(QString(run, c));
            break;
        }
        if (!known)
            return;
        i += run;
    }
    regex += QLatin1Char('$');
    if (hasAmPm && (locale.amText().isEmpty() || locale.pmText().isEmpty()))
        return;
    m_pattern = QRegularExpression(regex, QRegularExpression::CaseInsensitiveOption);
    m_pattern.optimize();
    m_fast = m_pattern.isValid();
}

bool ClipDateParser::localeParse(const QString& text, QDate& date, QTime& time) const
{
    QDateTime when = m_locale.toDateTime(text, m_format);
    if (!when.isValid() && m_zero != 0)
        when = m_locale.toDateTime(toNativeDigits(text, m_zero), m_format);
    date = when.date();
    time = when.time();
    return when.isValid();
}

bool ClipDateParser::parseParts(const QString& given, QDate& date, QTime& time) const
{
    if (given.isEmpty())
        return false;
    if (!m_fast)
        return localeParse(given, date, time);
    const QString text = toAsciiDigits(given, m_zero);
    const QRegularExpressionMatch match = m_pattern.match(text);
    if (!match.hasMatch())
        return false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
    int amPm = -1; // 0 am, 1 pm
    bool twelveHour = false;
    for (qsizetype k = 0; k < m_fields.size(); ++k) {
        const QStringView part = match.capturedView(int(k) + 1);
        switch (m_fields.at(k)) {
        case Field::Year: year = part.toInt(); break;
        case Field::Month: month = part.toInt(); break;
        case Field::Day: day = part.toInt(); break;
        case Field::Hour12: hour = part.toInt(); twelveHour = true; break;
        case Field::Hour24: hour = part.toInt(); break;
        case Field::Minute: minute = part.toInt(); break;
        case Field::Second: second = part.toInt(); break;
        case Field::Millis: millis = part.toInt(); break;
        case Field::AmPm: amPm = part.compare(m_locale.pmText(), Qt::CaseInsensitive) == 0 ? 1 : 0; break;
        }
    }
    if (amPm >= 0 && twelveHour) {
        if (hour < 1 || hour > 12) {
            // Leave odd cases to QLocale, whatever it makes of them.
            return localeParse(text, date, time);
        }
        hour = hour % 12 + (amPm == 1 ? 12 : 0);
    }
    date = QDate(year, month, day);
    time = QTime(hour, minute, second, millis);
    return date.isValid() && time.isValid();
}

QDateTime ClipDateParser::parse(const QString& text) const
{
    QDate date;
    QTime time;
    if (!parseParts(text, date, time))
        return {};
    const QDateTime when(date, time);
    return when.isValid() ? when : QDateTime();
}

qint64 ClipDateParser::sortKey(const QString& text) const
{
    QDate date;
    QTime time;
    if (!parseParts(text, date, time))
        return 0;
    // Converting local time is the slow part; the offset rarely changes
    // within a day, so it is worked out once per day seen.
    const qint64 day = date.toJulianDay();
    auto it = m_dayOffset.constFind(day);
    if (it == m_dayOffset.constEnd()) {
        const QDateTime first(date, QTime(0, 0));
        const QDateTime last(date, QTime(23, 59, 59));
        const int offset = first.isValid() && last.isValid() && first.offsetFromUtc() == last.offsetFromUtc()
            ? first.offsetFromUtc()
            : INT_MIN;
        if (m_dayOffset.size() > 100000)
            m_dayOffset.clear();
        it = m_dayOffset.insert(day, offset);
    }
    if (*it == INT_MIN) {
        const QDateTime when(date, time);
        return when.isValid() ? when.toSecsSinceEpoch() : 0;
    }
    constexpr qint64 kUnixEpochJulianDay = 2440588;
    return (day - kUnixEpochJulianDay) * 86400 + time.msecsSinceStartOfDay() / 1000 - *it;
}

QString ClipDateParser::display(const QString& text) const
{
    return displayOf(parse(text), text, m_locale);
}

} // namespace cb
