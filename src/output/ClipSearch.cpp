#include "output/ClipSearch.h"

#include "store/ClipStore.h"
#include "store/SearchText.h"

namespace cb {

QList<ClipRecord> searchClips(const ClipStore& store, SearchField field, const QString& text,
                              std::optional<qint64> categoryId)
{
    QList<ClipRecord> hits;
    QString sql = QStringLiteral(
        "SELECT c.NAME, c.SIZE, c.DATE, c.WINDOW, c.TYPE, c.URL, c.HOTKEYCHARS, c.ROWID, c.CATID FROM CLIPDATA c");
    QVariantList params;
    QString condition;
    if (field == SearchField::Text) {
        TextMatch m = textMatch(text);
        if (!m.possible)
            return hits;
        sql += m.join;
        // A bitmap is never a text hit, whatever its derived row holds.
        condition = m.condition + QStringLiteral(" AND c.TYPE IS NOT 'Bitmap'");
        params = m.params;
    } else {
        static const char* const columns[] = {"", "c.NAME", "c.WINDOW", "c.URL", "c.NOTES"};
        condition = QString::fromLatin1(columns[int(field)]) + QStringLiteral(" LIKE ?");
        params.append(QLatin1Char('%') + text + QLatin1Char('%'));
    }
    if (categoryId) {
        condition += QStringLiteral(" AND c.CATID = ?");
        params.append(*categoryId);
    }
    sql += QStringLiteral(" WHERE ") + condition + QStringLiteral(" ORDER BY c.ROWID");

    Query q = store.query(sql, params);
    while (q.next()) {
        ClipRecord r;
        r.name = q.text(0);
        r.size = q.int64(1);
        r.date = q.text(2);
        r.window = q.text(3);
        r.type = q.text(4);
        r.url = q.text(5);
        r.hotkeyChars = q.text(6);
        r.rowId = q.int64(7);
        r.catId = q.int64(8);
        hits.append(r);
    }
    return hits;
}

QString searchResultsText(qsizetype count)
{
    return QStringLiteral("Search Results - ") + QString::number(count) + QStringLiteral(" items        ");
}

QString searchingItemText(qsizetype rowNumber)
{
    return QStringLiteral("Searching Item ") + QString::number(rowNumber) + QStringLiteral("        ");
}

} // namespace cb
