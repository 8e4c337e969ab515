#include "store/Purge.h"

#include "store/ClipDate.h"
#include "store/ClipStore.h"
#include "store/PurgeOptions.h"
#include "store/SearchText.h"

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

QList<qint64> clipsOlderThan(const ClipStore& store, qint64 categoryId, qint64 days, const QDateTime& midnight,
                             const ClipDateParser& parser)
{
    QList<qint64> out;
    Query q = store.query(QStringLiteral("SELECT Date, ROWID FROM CLIPDATA WHERE CatID = ?"), {categoryId});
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

// The derived search rows of the clips the select names. A search table that
// cannot take the delete is dropped to be built again; it never stops the purge.
void deleteSearchRows(ClipStore& store, bool hasSearchTable, const QString& clipIds, const QVariantList& params)
{
    if (!hasSearchTable)
        return;
    try {
        ClipStore::Transaction sp(store);
        store.exec(QStringLiteral("DELETE FROM CLIPTEXT WHERE rowid IN (") + clipIds + QLatin1Char(')'), params);
        sp.commit();
    } catch (const SqlError&) {
        try {
            dropSearchTable(store);
        } catch (const SqlError&) {
        }
    }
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

    const bool hasSearchTable = searchTableExists(store);
    ClipStore::Transaction tx(store);
    if (!aged.isEmpty()) {
        const QString ids = idList(aged);
        deleteSearchRows(store, hasSearchTable, QStringLiteral("SELECT value FROM json_each(?)"), {ids});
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
        const QVariantList params{c.id, c.options.count};
        deleteSearchRows(store, hasSearchTable, beyondLatest, params);
        store.exec(QStringLiteral("DELETE FROM BLOBS WHERE ClipID IN (") + beyondLatest + QLatin1Char(')'), params);
        store.exec(QStringLiteral("DELETE FROM CLIPDATA WHERE ROWID IN (") + beyondLatest + QLatin1Char(')'), params);
        report.byCount += store.changes();
    }

    // Content left behind by a delete that was cut short. The index holds
    // every content row's clip id, so the check never reads the content.
    store.exec(QStringLiteral(
        "DELETE FROM BLOBS WHERE ROWID IN (SELECT b.ROWID FROM BLOBS AS b WHERE b.ClipID IS NOT NULL AND NOT EXISTS "
        "(SELECT 1 FROM CLIPDATA AS c WHERE c.ROWID = b.ClipID))"));
    report.orphanContents = store.changes();
    tx.commit();
    return report;
}

} // namespace cb
