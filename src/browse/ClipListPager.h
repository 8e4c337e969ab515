#pragma once
// The clips of one category in one order, read from the file a page at a time.
//
// Pages are found by keyset: a page starts after the (key, id) of the row
// before it, or ends before the row after it, so every read is an index seek,
// whatever the row number. The (key, id) of the rows seen are kept as anchors;
// a page far from every anchor is reached by walking the index (key and id
// only) from the nearest one, or from the other end in the reverse order. Only
// a few pages of rows stay in memory.
#include "browse/ClipListRow.h"
#include "store/SortKeys.h"

#include <QByteArray>
#include <functional>
#include <map>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace cb {

class ClipStore;

class ClipListPager {
public:
    struct Query {
        qint64 categoryId = 0;
        qint64 watermark = 0;   // clips with a higher id are not part of it
        int key = -1;           // -1 newest first; 0..5 a column (Name, Size, Date, Window, Type, URL)
        bool descending = false; // ascending keys list equal keys newest first; descending is the exact reverse
        bool withoutHotkey = false; // only the clips without a hotkey
    };

    // The store outlives the pager; its connection is looked up at every read
    // (statements are never kept: closing the store finalizes what is open).
    ClipListPager(const ClipStore& store, const Query& query, int pageSize);
    ~ClipListPager();
    ClipListPager(const ClipListPager&) = delete;
    ClipListPager& operator=(const ClipListPager&) = delete;

    bool isValid() const { return m_valid; }
    const Query& query() const { return m_query; }
    int count() const { return m_count; }
    // The row at i (0 <= i < count()), read when not in memory; nullptr when
    // the file no longer has it.
    const ClipListRow* row(int i);
    // -1 when not in a page in memory.
    int cachedRowOf(qint64 clipId) const;
    ClipListRow* cachedRow(int i);
    // Row numbers of clips (-1: not in this list), by counting for a few and
    // by one walk of the index for many.
    std::vector<int> rowsOf(const std::vector<qint64>& clipIds);
    // Rows first..last have left the file's category already.
    void removeRange(int first, int last);
    int pagesInMemory() const { return int(m_pages.size()); }

private:
    struct Bound {
        qint64 id = 0;
        qint64 intKey = 0;
        QByteArray textKey;
    };
    struct Page {
        int index = 0;
        quint64 lastUse = 0;
        std::vector<ClipListRow> rows;
    };
    enum Part { Start, Tie, After };
    enum Cols { Rows, Keys };

    struct Finalize {
        void operator()(sqlite3_stmt* st) const;
    };
    using Stmt = std::unique_ptr<sqlite3_stmt, Finalize>;
    Stmt statement(bool reverse, Part part, Cols cols);
    Stmt prepare(const QByteArray& sql) const;
    void bindBound(sqlite3_stmt* st, const Bound& b) const;
    Bound boundOf(sqlite3_stmt* st) const;
    // Binds the category, the watermark, the limit and the bound to start
    // after, then hands each row to perRow; false on a database error.
    bool stepRows(const Stmt& stmt, int limit, const Bound* from,
                  const std::function<void(sqlite3_stmt*)>& perRow) const;
    ClipListRow rowOf(sqlite3_stmt* st) const;
    // Reads up to n rows after `from` (or from the start) going forward in
    // list order or backwards; rows and bounds are appended.
    bool read(bool backwards, const Bound* from, int n, std::vector<ClipListRow>* rows, std::vector<Bound>* bounds);
    // The bound n rows after `from` (in that direction), by the index alone.
    bool skip(bool backwards, const Bound* from, int n, Bound& out);
    Page* fetchPage(int index);
    int rankOf(qint64 clipId);

    const ClipStore& m_store;
    Query m_query;
    SortKeySql m_sql;
    int m_pageSize;
    bool m_valid = false;
    bool m_textKey = false;
    bool m_hasKey = false;
    int m_count = 0;
    quint64 m_clock = 0;
    std::vector<Page> m_pages;
    std::map<int, Bound> m_anchors;
    QByteArray m_sqlText[2][3][2];
};

} // namespace cb
