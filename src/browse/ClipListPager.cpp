#include "browse/ClipListPager.h"

#include "store/ClipStore.h"
#include "store/SortKeys.h"

#include <sqlite3.h>

#include <QString>
#include <algorithm>
#include <unordered_map>

namespace cb {

namespace {

// Pages kept in memory: a screen or two either side of what is shown.
constexpr int kMaxPages = 12;
// Beyond this many anchors the far ones are forgotten (memory stays flat).
constexpr size_t kMaxAnchors = 4096;
// Longer names are cut for the list; nobody reads 10,000 characters in a cell.
constexpr int kMaxCellChars = 4096;

// The whole text, embedded NULs too, cut to what a cell shows.
QString text16(sqlite3_stmt* st, int col)
{
    const void* p = sqlite3_column_text16(st, col);
    if (!p)
        return QString();
    return QString(static_cast<const QChar*>(p), std::min(sqlite3_column_bytes16(st, col) / 2, kMaxCellChars));
}

} // namespace

ClipListPager::ClipListPager(const ClipStore& store, const Query& query, int pageSize)
    : m_store(store), m_query(query), m_pageSize(std::max(1, pageSize))
{
    m_hasKey = query.key >= 0 && query.key <= 5;
    m_sql = sortKeySql(m_hasKey ? query.key : -1);
    m_textKey = m_sql.blob;
    // The category's count as kept beside it, less the few newer clips (and
    // those with a hotkey when they are listed apart): nothing is counted
    // row by row.
    QByteArray sql = "SELECT ifnull((SELECT Clips FROM CLIPCOUNT WHERE CatID = ?1), 0)"
                     " - (SELECT COUNT(*) FROM CLIPDATA WHERE CatID = ?1 AND ROWID > ?2)";
    if (query.withoutHotkey)
        sql += " - (SELECT COUNT(*) FROM CLIPDATA WHERE CatID = ?1 AND ROWID <= ?2 AND HotkeyChars <> '')";
    Stmt count = prepare(sql);
    if (!count)
        return;
    sqlite3_bind_int64(count.get(), 1, query.categoryId);
    sqlite3_bind_int64(count.get(), 2, query.watermark);
    if (sqlite3_step(count.get()) == SQLITE_ROW)
        m_count = int(std::clamp<qint64>(sqlite3_column_int64(count.get(), 0), 0, 0x7fffffff));
    // Every statement must prepare (a file without the keys does not).
    m_valid = true;
    for (int rev = 0; rev < 2 && m_valid; ++rev)
        for (int part = 0; part < 3 && m_valid; ++part)
            if (m_hasKey || part != After)
                m_valid = statement(rev != 0, Part(part), Rows) && statement(rev != 0, Part(part), Keys);
}

ClipListPager::~ClipListPager() = default;

void ClipListPager::Finalize::operator()(sqlite3_stmt* st) const
{
    sqlite3_finalize(st);
}

ClipListPager::Stmt ClipListPager::prepare(const QByteArray& sql) const
{
    sqlite3* db = m_store.handle();
    sqlite3_stmt* st = nullptr;
    if (!db || sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return nullptr;
    }
    return Stmt(st);
}

ClipListPager::Stmt ClipListPager::statement(bool reverse, Part part, Cols cols)
{
    QByteArray& text = m_sqlText[reverse][part][cols];
    if (!text.isEmpty())
        return prepare(text);
    // Positions need no clip columns, except to leave out the clips with a hotkey.
    const QString& from = cols == Keys && !m_query.withoutHotkey ? m_sql.keysFrom : m_sql.from;
    const QString& id = m_sql.id;
    const QString& cat = m_sql.cat;
    const QString& key = m_sql.key;
    // Going down past a row, the id has two upper bounds (the watermark and
    // that row); given both, the engine seeks to the first and filters by the
    // second, walking every newer row of the category. One bound it seeks to.
    const bool tieDown = part == Tie && !reverse;
    QString where = cat + QStringLiteral(" = ?1 AND ") + id
        + (tieDown ? QStringLiteral(" < min(?2 + 1, ?5)") : QStringLiteral(" <= ?2"));
    if (m_query.withoutHotkey)
        where += QStringLiteral(" AND ifnull(CLIPDATA.HotkeyChars,'') = ''");
    // Forward: keys ascending, newest first among equal keys; reverse: the exact opposite.
    const QString keyDir = reverse ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    const QString idDir = reverse ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    QString order;
    switch (part) {
    case Start:
        order = m_hasKey ? key + keyDir + QStringLiteral(", ") + id + idDir : id + idDir;
        break;
    case Tie:
        if (m_hasKey)
            where += QStringLiteral(" AND ") + key + QStringLiteral(" = ?4");
        if (!tieDown) // going up past a row
            where += QStringLiteral(" AND ") + id + QStringLiteral(" > ?5");
        order = id + idDir;
        break;
    case After:
        where += QStringLiteral(" AND ") + key + (reverse ? QStringLiteral(" < ?4") : QStringLiteral(" > ?4"));
        order = key + keyDir + QStringLiteral(", ") + id + idDir;
        break;
    }
    QString select = cols == Keys ? id
                                  : (m_hasKey ? key : QStringLiteral("0")) + QStringLiteral(", ") + id
            + QStringLiteral(", CLIPDATA.Name, CLIPDATA.Size, CLIPDATA.Date, CLIPDATA.Window, "
                             "CLIPDATA.Type, CLIPDATA.URL, CLIPDATA.HotkeyChars");
    const QString sql = QStringLiteral("SELECT ") + select + QStringLiteral(" FROM ") + from + QStringLiteral(" WHERE ")
        + where + QStringLiteral(" ORDER BY ") + order + QStringLiteral(" LIMIT ?3");
    text = sql.toUtf8();
    return prepare(text);
}

void ClipListPager::bindBound(sqlite3_stmt* st, const Bound& b) const
{
    if (m_textKey)
        sqlite3_bind_blob(st, 4, b.textKey.isEmpty() ? "" : b.textKey.constData(), int(b.textKey.size()), SQLITE_STATIC);
    else if (m_hasKey)
        sqlite3_bind_int64(st, 4, b.intKey);
    sqlite3_bind_int64(st, 5, b.id);
}

ClipListPager::Bound ClipListPager::boundOf(sqlite3_stmt* st) const
{
    Bound b;
    b.id = sqlite3_column_int64(st, 1);
    if (m_textKey)
        b.textKey = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
    else if (m_hasKey)
        b.intKey = sqlite3_column_int64(st, 0);
    return b;
}

ClipListRow ClipListPager::rowOf(sqlite3_stmt* st) const
{
    ClipListRow r;
    r.id = sqlite3_column_int64(st, 1);
    r.name = text16(st, 2);
    r.size = sqlite3_column_int64(st, 3);
    r.date = text16(st, 4);
    r.window = text16(st, 5);
    r.type = text16(st, 6);
    r.url = text16(st, 7);
    r.hotkeyChars = text16(st, 8);
    return r;
}

bool ClipListPager::stepRows(const Stmt& stmt, int limit, const Bound* from,
                             const std::function<void(sqlite3_stmt*)>& perRow) const
{
    sqlite3_stmt* st = stmt.get();
    if (!st)
        return false;
    sqlite3_bind_int64(st, 1, m_query.categoryId);
    sqlite3_bind_int64(st, 2, m_query.watermark);
    sqlite3_bind_int64(st, 3, limit);
    if (from)
        bindBound(st, *from);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        perRow(st);
    return rc == SQLITE_DONE;
}

bool ClipListPager::read(bool backwards, const Bound* from, int n, std::vector<ClipListRow>* rows,
                         std::vector<Bound>* bounds)
{
    const bool reverse = m_query.descending != backwards;
    int got = 0;
    auto run = [&](Stmt stmt, int limit) {
        return stepRows(stmt, limit, from, [&](sqlite3_stmt* st) {
            ++got;
            if (bounds)
                bounds->push_back(boundOf(st));
            if (rows)
                rows->push_back(rowOf(st));
        });
    };
    if (!from)
        return run(statement(reverse, Start, Rows), n);
    if (!run(statement(reverse, Tie, Rows), n))
        return false;
    if (got < n && m_hasKey)
        return run(statement(reverse, After, Rows), n - got);
    return true;
}

bool ClipListPager::skip(bool backwards, const Bound* from, int n, Bound& out)
{
    const bool reverse = m_query.descending != backwards;
    int got = 0;
    qint64 lastId = 0;
    bool lastInTie = false;
    auto run = [&](Stmt stmt, int limit, bool tie) {
        return stepRows(stmt, limit, from, [&](sqlite3_stmt* st) {
            ++got;
            lastId = sqlite3_column_int64(st, 0);
            lastInTie = tie;
        });
    };
    bool ok = from ? run(statement(reverse, Tie, Keys), n, true) : run(statement(reverse, Start, Keys), n, false);
    if (ok && from && got < n && m_hasKey)
        ok = run(statement(reverse, After, Keys), n - got, false);
    if (!ok || got < n)
        return false;
    out = Bound();
    out.id = lastId;
    if (!m_hasKey)
        return true;
    if (lastInTie) {
        out.intKey = from->intKey;
        out.textKey = from->textKey;
        return true;
    }
    // The key of the row reached, read once.
    const QString sql = QStringLiteral("SELECT ") + m_sql.key + QStringLiteral(" FROM ") + m_sql.rowFrom
        + QStringLiteral(" WHERE ") + m_sql.id + QStringLiteral(" = ?");
    Stmt st = prepare(sql.toUtf8());
    if (!st)
        return false;
    sqlite3_bind_int64(st.get(), 1, lastId);
    ok = sqlite3_step(st.get()) == SQLITE_ROW;
    if (ok) {
        if (m_textKey)
            out.textKey = QByteArray(static_cast<const char*>(sqlite3_column_blob(st.get(), 0)),
                                     sqlite3_column_bytes(st.get(), 0));
        else
            out.intKey = sqlite3_column_int64(st.get(), 0);
    }
    return ok;
}

ClipListPager::Page* ClipListPager::fetchPage(int index)
{
    for (Page& p : m_pages)
        if (p.index == index) {
            p.lastUse = ++m_clock;
            return &p;
        }
    const int first = index * m_pageSize;
    const int n = std::min(m_pageSize, m_count - first);
    if (n <= 0)
        return nullptr;
    const int last = first + n - 1;

    // The nearest known row before the page and after it; -1 and count() are the two ends.
    int before = -1;
    const Bound* beforeBound = nullptr;
    int after = m_count;
    const Bound* afterBound = nullptr;
    auto it = m_anchors.lower_bound(first);
    if (it != m_anchors.begin()) {
        auto prev = std::prev(it);
        before = prev->first;
        beforeBound = &prev->second;
    }
    auto next = m_anchors.upper_bound(last);
    if (next != m_anchors.end()) {
        after = next->first;
        afterBound = &next->second;
    }
    const int gapBefore = first - before - 1;
    const int gapAfter = after - last - 1;

    Page page;
    page.index = index;
    page.lastUse = ++m_clock;
    std::vector<Bound> bounds;
    bool ok = true;
    if (gapBefore <= gapAfter) {
        Bound start;
        const Bound* from = beforeBound;
        if (gapBefore > 0) {
            ok = skip(false, beforeBound, gapBefore, start);
            from = &start;
            if (ok)
                m_anchors[first - 1] = start;
        }
        if (ok)
            ok = read(false, from, n, &page.rows, &bounds);
    } else {
        Bound start;
        const Bound* from = afterBound;
        if (gapAfter > 0) {
            ok = skip(true, afterBound, gapAfter, start);
            from = &start;
            if (ok)
                m_anchors[last + 1] = start;
        }
        if (ok)
            ok = read(true, from, n, &page.rows, &bounds);
        std::reverse(page.rows.begin(), page.rows.end());
        std::reverse(bounds.begin(), bounds.end());
    }
    // The file changed under the list (another writer): rows it lacks stay empty.
    if (!ok || int(page.rows.size()) != n) {
        page.rows.resize(size_t(n));
        bounds.clear();
    }
    if (!bounds.empty()) {
        if (m_anchors.size() > kMaxAnchors)
            m_anchors.clear();
        m_anchors[first] = bounds.front();
        m_anchors[last] = bounds.back();
    }
    if (int(m_pages.size()) >= kMaxPages) {
        auto oldest = std::min_element(m_pages.begin(), m_pages.end(),
                                       [](const Page& a, const Page& b) { return a.lastUse < b.lastUse; });
        m_pages.erase(oldest);
    }
    m_pages.push_back(std::move(page));
    return &m_pages.back();
}

const ClipListRow* ClipListPager::row(int i)
{
    if (i < 0 || i >= m_count || !m_valid)
        return nullptr;
    Page* p = fetchPage(i / m_pageSize);
    if (!p)
        return nullptr;
    const ClipListRow& r = p->rows[size_t(i % m_pageSize)];
    return r.id != 0 ? &r : nullptr;
}

ClipListRow* ClipListPager::cachedRow(int i)
{
    for (Page& p : m_pages)
        if (p.index == i / m_pageSize && i >= 0) {
            ClipListRow& r = p.rows[size_t(i % m_pageSize)];
            return r.id != 0 ? &r : nullptr;
        }
    return nullptr;
}

int ClipListPager::cachedRowOf(qint64 clipId) const
{
    for (const Page& p : m_pages)
        for (size_t j = 0; j < p.rows.size(); ++j)
            if (p.rows[j].id == clipId)
                return p.index * m_pageSize + int(j);
    return -1;
}

int ClipListPager::rankOf(qint64 clipId)
{
    // The clip's own key, then the rows before it counted on the index.
    const QString key = m_hasKey ? m_sql.key : QStringLiteral("0");
    // Counting over the key's index alone: joining every row counted to its
    // clip took seconds for a clip half-way down a million.
    const QString& from = m_query.withoutHotkey ? m_sql.from : m_sql.keysFrom;
    const QString& id = m_sql.id;
    const QString& cat = m_sql.cat;
    QString filter = m_query.withoutHotkey ? QStringLiteral(" AND ifnull(CLIPDATA.HotkeyChars,'') = ''") : QString();
    QString sql = QStringLiteral("SELECT ") + key + QStringLiteral(" FROM ") + m_sql.rowFrom + QStringLiteral(" WHERE ") + id
        + QStringLiteral(" = ?1 AND ") + cat + QStringLiteral(" = ?2 AND ") + id + QStringLiteral(" <= ?3") + filter;
    Bound b;
    b.id = clipId;
    bool found = false;
    if (Stmt st = prepare(sql.toUtf8())) {
        sqlite3_bind_int64(st.get(), 1, clipId);
        sqlite3_bind_int64(st.get(), 2, m_query.categoryId);
        sqlite3_bind_int64(st.get(), 3, m_query.watermark);
        if (sqlite3_step(st.get()) == SQLITE_ROW) {
            found = true;
            if (m_textKey)
                b.textKey = QByteArray(static_cast<const char*>(sqlite3_column_blob(st.get(), 0)),
                                       sqlite3_column_bytes(st.get(), 0));
            else
                b.intKey = sqlite3_column_int64(st.get(), 0);
        }
    }
    if (!found)
        return -1;
    // Rows before it in list order: smaller keys (larger when descending),
    // and among equal keys the newer clips (older when descending).
    const bool descending = m_query.descending;
    const QString keyBefore = descending ? QStringLiteral(" > ?4") : QStringLiteral(" < ?4");
    const QString idBefore = descending ? QStringLiteral(" < ?5") : QStringLiteral(" > ?5");
    QString base = cat + QStringLiteral(" = ?1 AND ") + id + QStringLiteral(" <= ?2") + filter;
    QString countSql = QStringLiteral("SELECT (SELECT COUNT(*) FROM ") + from + QStringLiteral(" WHERE ") + base
        + (m_hasKey ? QStringLiteral(" AND ") + key + QStringLiteral(" = ?4") : QString()) + QStringLiteral(" AND ") + id
        + idBefore + QStringLiteral(")");
    if (m_hasKey)
        countSql += QStringLiteral(" + (SELECT COUNT(*) FROM ") + from + QStringLiteral(" WHERE ") + base
            + QStringLiteral(" AND ") + key + keyBefore + QStringLiteral(")");
    int rank = -1;
    if (Stmt st = prepare(countSql.toUtf8())) {
        sqlite3_bind_int64(st.get(), 1, m_query.categoryId);
        sqlite3_bind_int64(st.get(), 2, m_query.watermark);
        bindBound(st.get(), b);
        if (sqlite3_step(st.get()) == SQLITE_ROW)
            rank = int(sqlite3_column_int64(st.get(), 0));
    }
    return rank < m_count ? rank : -1;
}

std::vector<int> ClipListPager::rowsOf(const std::vector<qint64>& clipIds)
{
    std::vector<int> out(clipIds.size(), -1);
    std::unordered_map<qint64, size_t> wanted;
    size_t missing = 0;
    for (size_t i = 0; i < clipIds.size(); ++i) {
        out[i] = cachedRowOf(clipIds[i]);
        if (out[i] < 0) {
            wanted.emplace(clipIds[i], i);
            ++missing;
        }
    }
    if (missing == 0 || !m_valid)
        return out;
    if (missing <= 8) {
        for (auto& [id, i] : wanted)
            out[i] = rankOf(id);
        return out;
    }
    // Many: one walk of the index in list order.
    Stmt walk = statement(m_query.descending, Start, Keys);
    sqlite3_stmt* st = walk.get();
    if (!st)
        return out;
    sqlite3_bind_int64(st, 1, m_query.categoryId);
    sqlite3_bind_int64(st, 2, m_query.watermark);
    sqlite3_bind_int64(st, 3, m_count);
    int row = 0;
    while (missing > 0 && sqlite3_step(st) == SQLITE_ROW) {
        if (auto it = wanted.find(sqlite3_column_int64(st, 0)); it != wanted.end()) {
            out[it->second] = row;
            --missing;
        }
        ++row;
    }
    return out;
}

void ClipListPager::removeRange(int first, int last)
{
    if (first > last || first >= m_count)
        return;
    last = std::min(last, m_count - 1);
    const int n = last - first + 1;
    m_count -= n;
    m_pages.clear();
    // Anchors are keys, still good bounds; those after the gap move up.
    std::map<int, Bound> kept;
    for (auto& [row, b] : m_anchors) {
        if (row < first)
            kept.emplace(row, std::move(b));
        else if (row > last)
            kept.emplace(row - n, std::move(b));
    }
    m_anchors.swap(kept);
}

} // namespace cb
