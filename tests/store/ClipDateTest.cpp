// The stored date text: month/day/year, then the locale's long time without
// a time-zone name; parsed back only under the same locale settings.
#include "store/ClipDate.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace cb;

namespace {
const QDateTime kMoment(QDate(2026, 3, 7), QTime(15, 4, 5));
}

TEST(ClipDate, FormatIsMonthDayYearThenLongTimeWithoutZone)
{
    EXPECT_EQ(clipDateText(kMoment, QLocale("en_US")), "03/07/2026 3:04:05 PM");
    EXPECT_EQ(clipDateText(kMoment, QLocale("de_DE")), "03/07/2026 15:04:05");
    // Locales whose time format puts the zone first, or between parts.
    EXPECT_EQ(clipDateText(kMoment, QLocale("zh_CN")), "03/07/2026 15:04:05");
    EXPECT_FALSE(clipDateText(kMoment, QLocale("ko_KR")).contains(QLatin1String("  ")));
    EXPECT_EQ(clipDateText(QDateTime(), QLocale("en_US")), "");
}

TEST(ClipDate, RoundTripsUnderTheSameLocale)
{
    for (const char* name : {"en_US", "de_DE", "en_GB", "fr_FR", "ja_JP", "ko_KR", "zh_CN", "ar_EG"}) {
        const QLocale locale(name);
        const QString text = clipDateText(kMoment, locale);
        const QDateTime back = parseClipDate(text, locale);
        EXPECT_EQ(back, kMoment) << name << " " << text.toStdString();
        EXPECT_EQ(clipDateSortKey(text, locale), kMoment.toSecsSinceEpoch()) << name;
    }
}

TEST(ClipDate, TextFromAnotherLocaleIsShownAsStoredAndSortsAsZero)
{
    const QLocale us("en_US"), de("de_DE");
    for (const auto& [writer, reader] : {std::pair{us, de}, std::pair{de, us}}) {
        const QString text = clipDateText(kMoment, writer);
        EXPECT_FALSE(parseClipDate(text, reader).isValid()) << text.toStdString();
        EXPECT_EQ(clipDateDisplay(text, reader), text);
        EXPECT_EQ(clipDateSortKey(text, reader), 0);
    }
    for (const QString& junk : {QString(), QStringLiteral("yesterday"), QStringLiteral("13/45/2026 99:00:00 PM")})
        EXPECT_EQ(clipDateSortKey(junk, us), 0);
}

TEST(ClipDate, DisplayUsesTheShortFormats)
{
    const QLocale de("de_DE");
    EXPECT_EQ(clipDateDisplay(clipDateText(kMoment, de), de), "07.03.26 15:04");
    const QLocale us("en_US");
    EXPECT_EQ(clipDateDisplay(clipDateText(kMoment, us), us), "3/7/26 3:04 PM");
}

// The stored date is a file format: 0-9 whatever digits the locale writes,
// so older files, the purge and the sort read it everywhere; the list shows
// it in the locale's own digits.
TEST(ClipDate, StoredDigitsAreAsciiInEveryLocaleAndBothFormsParse)
{
    for (const char* name : {"ar_EG", "fa_IR", "ar_SA", "bn_BD", "mr_IN", "my_MM"}) {
        const QLocale locale(name);
        SCOPED_TRACE(name);
        const QString text = clipDateText(kMoment, locale);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_TRUE(text.startsWith("03/07/2026 ")) << text.toStdString();
        for (const QChar c : text)
            EXPECT_FALSE(c.isDigit() && c.unicode() > 127) << text.toStdString();
        EXPECT_EQ(parseClipDate(text, locale), kMoment) << text.toStdString();
        EXPECT_EQ(clipDateSortKey(text, locale), kMoment.toSecsSinceEpoch());

        // A date an earlier version wrote in the locale's own digits.
        const QString native = locale.toString(kMoment, clipDateFormat(locale));
        EXPECT_EQ(parseClipDate(native, locale), kMoment) << native.toStdString();
        EXPECT_EQ(clipDateSortKey(native, locale), kMoment.toSecsSinceEpoch());

        // Displayed in the locale's own form.
        EXPECT_EQ(clipDateDisplay(text, locale),
                  locale.toString(kMoment.date(), QLocale::ShortFormat) + " "
                      + locale.toString(kMoment.time(), QLocale::ShortFormat));
    }
    // A date written under ar_EG is read by an English reader as far as its
    // time words allow: the date part is plain.
    EXPECT_EQ(clipDateText(kMoment, QLocale("ar_EG")).left(10), "03/07/2026");
}

TEST(ClipDate, PreparedParserReadsFixedCases)
{
    const QLocale us("en_US"), de("de_DE");
    struct Case {
        const QLocale& locale;
        const char* text;
        QDateTime expected;
    };
    const Case cases[] = {
        {us, "12/16/2026 10:00:00 AM", QDateTime(QDate(2026, 12, 16), QTime(10, 0))},
        {us, "12/16/2026 12:00:00 AM", QDateTime(QDate(2026, 12, 16), QTime(0, 0))},
        {us, "12/16/2026 12:30:01 PM", QDateTime(QDate(2026, 12, 16), QTime(12, 30, 1))},
        {us, "1/2/2026 10:00:00 am", QDateTime()},      // the month and day have two digits
        {us, "02/30/2026 10:00:00 AM", QDateTime()},    // no such day
        {us, "12/16/2026 10:00:00", QDateTime()},       // no AM/PM
        {de, "12/16/2026 23:59:59", QDateTime(QDate(2026, 12, 16), QTime(23, 59, 59))},
        {de, "12/16/2026 24:00:00", QDateTime()},
        {de, "12/16/2026 10:00:00 PM", QDateTime()},
        {de, "", QDateTime()},
    };
    for (const Case& c : cases) {
        const ClipDateParser parser(c.locale);
        EXPECT_EQ(parser.parse(QString::fromLatin1(c.text)), c.expected) << c.text;
        EXPECT_EQ(parseClipDate(QString::fromLatin1(c.text), c.locale), c.expected) << c.text;
    }
}

TEST(ClipDate, PreparedParserAgreesWithTheLocalesOwnParser)
{
    const QStringList names = {"en_US", "de_DE", "en_GB", "fr_FR", "ja_JP", "ko_KR", "zh_CN", "ar_EG", "hi_IN"};
    for (const QString& name : names) {
        const QLocale locale(name);
        const ClipDateParser parser(locale);
        for (int i = 0; i < 100; ++i) {
            const QDateTime when(QDate(2000 + i % 30, 1 + i % 12, 1 + (i * 7) % 28),
                                 QTime((i * 5) % 24, (i * 13) % 60, (i * 17) % 60));
            for (const char* writer : {"en_US", "de_DE", "ko_KR"}) {
                const QString text = clipDateText(when, QLocale(writer));
                const QDateTime reference = locale.toDateTime(text, clipDateFormat(locale));
                EXPECT_EQ(parser.parse(text), reference) << name.toStdString() << " " << text.toStdString();
            }
            EXPECT_EQ(parser.parse(clipDateText(when, locale)), when) << name.toStdString();
        }
        for (const QString& odd : {QStringLiteral("02/30/2026 10:00:00 AM"), QStringLiteral("12/16/2026 13:00:00 PM"),
                                   QStringLiteral("12/16/2026 0:00:00 AM"), QStringLiteral("12/16/2026  10:00:00"),
                                   QStringLiteral("1/2/2026 10:00:00 am"), QStringLiteral(" 12/16/2026 10:00:00")})
            EXPECT_EQ(parser.parse(odd), locale.toDateTime(odd, clipDateFormat(locale)))
                << name.toStdString() << " " << odd.toStdString();
    }
}

TEST(ClipDate, SortKeyIsTheMomentAlsoAcrossDaylightSavingSwitches)
{
    const QByteArray savedTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    EXPECT_EQ(QDateTime(QDate(2026, 7, 1), QTime(12, 0)).offsetFromUtc(), 7200);
    const QLocale locale("en_US");
    const ClipDateParser parser(locale);
    for (const QDate& day : {QDate(2026, 3, 29), QDate(2026, 10, 25), QDate(2026, 7, 1), QDate(2026, 12, 16)}) {
        for (int minutes = 0; minutes < 24 * 60; minutes += 17) {
            const QString text = QStringLiteral("%1 %2").arg(day.toString("MM/dd/yyyy"),
                                                             locale.toString(QTime(0, 0).addSecs(minutes * 60), "h:mm:ss AP"));
            const QDateTime when = parser.parse(text);
            EXPECT_EQ(parser.sortKey(text), when.isValid() ? when.toSecsSinceEpoch() : 0) << text.toStdString();
        }
    }
    if (savedTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedTz);
    tzset();
}
