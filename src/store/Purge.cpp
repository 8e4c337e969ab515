#include "store/Purge.h"

#include "store/ChangeJournal.h"
#include "store/ClipDate.h"
#include "store/ClipStore.h"
#include "store/PurgeOptions.h"
#include "store/SearchText.h"
#include "store/SortKeys.h"

#include <QList>

namespace cb {

namespace {

constexpr double kMsecsPerDay = 24.0 * 60 * 60 * 1000;

struct PurgeCategory {
    qint64 id = 0;
    PurgeOptions options;
};

QList<PurgeCategory> categoriesWithRules(const ClipStore& store)
{
    QList<PurgeCategory> out;
    Query q = store.query(QStringLiteral("SELECT PURGEOPTS, ROWID FROM CATEGORIES"));
    while (q.next()) {
        const PurgeOptions p = parsePurgeOptions(q.text(0));
        if (p.byAge() || p.byCount())
            out.append({q.int64(1), p});
    }
    return out;
}

// The ids as a JSON array, bound as one parameter of json_each.
QString idList(const QList<qint64>& ids)
{
    QString s;
    s.reserve(ids.size() * 8 + 2);
    s += QLatin1Char('[');
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i)
            s += QLatin1Char(',');
        s += QString::number(ids.at(i));
    }
    s += QLatin1Char(']');
    return s;
}

// The rows that may be old enough: with sort keys, those of a day up to the
// last old one (unreadable dates have the smallest key), and those whose keys
// another program's write left stale; a file without keys reads the
// category's dates, passing over the days plainly after that day.
Query ageCandidates(const ClipStore& store, qint64 categoryId, const QDate& lastOldDay)
{
    if (sortKeysPresent(store)) {
        const qint64 bound = lastOldDay.isValid() ? clipDayOrderKey(lastOldDay.addDays(1)) : 0;
        return store.query(
            QStringLiteral("SELECT c.Date, c.ROWID FROM CLIPDATA AS c WHERE c.ROWID IN ("
                           "SELECT ClipID FROM CLIPSORT WHERE CatID = ?1 AND DateKey < ?2 "
                           "UNION ALL SELECT ClipID FROM CLIPSORT WHERE CatID = ?1 AND DateKey IS NULL "
                           "UNION ALL SELECT ClipID FROM CLIPSORT WHERE Stale = 1 AND +CatID = ?1)"),
            {categoryId, bound});
    }
    return store.query(
        QStringLiteral("SELECT Date, ROWID FROM CLIPDATA WHERE CatID = ? AND NOT ("
                       "Date GLOB '[0-9][0-9]/[0-9][0-9]/[0-9][0-9][0-9][0-9]*' AND "
                       "substr(Date, 7, 4) || substr(Date, 1, 2) || substr(Date, 4, 2) > ?)"),
        {categoryId, lastOldDay.isValid() ? lastOldDay.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("99999999")});
}

QList<qint64> clipsOlderThan(const ClipStore& store, qint64 categoryId, qint64 days, const QDateTime& midnight,
                             const ClipDateParser& parser)
{
    // Only rows of a day that can be old enough are parsed, the others are
    // passed over. (Calendar days: never earlier than the day of the exact
    // moment, also across a daylight-saving switch.)
    const QDate lastOldDay = midnight.date().addDays(-qMin<qint64>(days, 10000000));
    QList<qint64> out;
    Query q = ageCandidates(store, categoryId, lastOldDay);
    while (q.next()) {
        const QDateTime date = parser.parse(q.text(0).trimmed());
        if (!date.isValid())
            continue;
        const double age = double(date.msecsTo(midnight)) / kMsecsPerDay;
        if (age > double(days))
            out.append(q.int64(1));
    }
    return out;
}

} // namespace

PurgeReport purgeCategories(ClipStore& store, const QDateTime& now, const QLocale& locale)
{
    PurgeReport report;
    if (!store.isOpen())
        return report;
    const QList<PurgeCategory> categories = categoriesWithRules(store);
    const QDateTime midnight = now.toLocalTime().date().startOfDay();

    // Dates are read before anything is deleted; the deletes then run as
    // set statements, not one statement per clip.
    QList<qint64> aged;
    {
        const ClipDateParser parser(locale);
        for (const PurgeCategory& c : categories)
            if (c.options.byAge())
                aged += clipsOlderThan(store, c.id, c.options.count, midnight, parser);
    }

    // The derived search rows of deleted clips go in the same transaction,
    // before the clip rows their conditions read.
    ClipStore::Transaction tx(store);
    if (!aged.isEmpty()) {
        const QString ids = idList(aged);
        deleteSearchTextWhere(store, QStringLiteral("ClipID IN (SELECT value FROM json_each(?))"), {ids});
        store.exec(QStringLiteral("DELETE FROM BLOBS WHERE ClipID IN (SELECT value FROM json_each(?))"), {ids});
        store.exec(QStringLiteral("DELETE FROM CLIPDATA WHERE ROWID IN (SELECT value FROM json_each(?))"), {ids});
        report.byAge = store.changes();
    }

    // The newest clips are those with the highest ROWIDs, not the latest dates.
    const QString beyondLatest = QStringLiteral(
        "SELECT ROWID FROM CLIPDATA WHERE CatID = ?1 AND ROWID NOT IN "
        "(SELECT ROWID FROM CLIPDATA WHERE CatID = ?1 ORDER BY ROWID DESC LIMIT ?2)");
    for (const PurgeCategory& c : categories) {
        if (!c.options.byCount())
            continue;
        // Nothing beyond the latest n: no statement to run. The look stops
        // after n rows of the index instead of counting the whole category.
        if (store.scalar(QStringLiteral("SELECT 1 FROM CLIPDATA WHERE CatID = ? ORDER BY ROWID DESC LIMIT 1 OFFSET ?"),
                         {c.id, c.options.count})
                .isNull())
            continue;
        const QVariantList params{c.id, c.options.count};
        deleteSearchTextWhere(store, QStringLiteral("ClipID IN (") + beyondLatest + QLatin1Char(')'), params);
        store.exec(QStringLiteral("DELETE FROM BLOBS WHERE ClipID IN (") + beyondLatest + QLatin1Char(')'), params);
        store.exec(QStringLiteral("DELETE FROM CLIPDATA WHERE ROWID IN (") + beyondLatest + QLatin1Char(')'), params);
        report.byCount += store.changes();
    }

    // Content left behind by a delete that was cut short. Once a file has had
    // one full check, only the clips noted in the change journal can have
    // any; the index holds every content row's clip id, so neither check
    // reads the content itself.
    const bool fullCheck = changeJournalInDoubt(store);
    if (fullCheck)
        store.exec(QStringLiteral(
            "DELETE FROM BLOBS WHERE ROWID IN (SELECT b.ROWID FROM BLOBS AS b WHERE b.ClipID IS NOT NULL AND NOT EXISTS "
            "(SELECT 1 FROM CLIPDATA AS c WHERE c.ROWID = b.ClipID))"));
    else
        store.exec(QStringLiteral(
            "DELETE FROM BLOBS WHERE ClipID IN (SELECT j.ClipID FROM CLIPCHANGES AS j WHERE j.ClipID > 0 AND NOT EXISTS "
            "(SELECT 1 FROM CLIPDATA AS c WHERE c.ROWID = j.ClipID))"));
    report.orphanContents = store.changes();
    // Derived rows of clips that are gone: only a delete by another program
    // (or one cut short) leaves any, and such a delete is noted by the
    // journal's or the search table's own triggers.
    deleteSearchTextWhere(store, QStringLiteral(
        "ClipID IN (SELECT ClipID FROM CLIPCHANGES WHERE ClipID > 0 UNION SELECT ClipID FROM SEARCHPENDING) "
        "AND NOT EXISTS (SELECT 1 FROM CLIPDATA AS c WHERE c.ROWID = SEARCHTEXT.ClipID)"));
    // The notes of every clip deleted above are done with.
    noteClipsRemoved(store);
    // Every noted clip has been looked at.
    clearChangeJournal(store);
    tx.commit();
    return report;
}

} // namespace cb
