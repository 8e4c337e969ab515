#include "browse/ClipListModel.h"

#include "browse/BrowseIcons.h"
#include "browse/ClipListPager.h"
#include "store/ClipDate.h"
#include "store/ClipStore.h"
#include "store/SortKeys.h"

#include <QMimeData>
#include <algorithm>
#include <unordered_map>

namespace cb {

namespace {

// Longer texts are cut for the list; nobody reads 10,000 characters in a cell.
constexpr qsizetype kMaxCellChars = 4096;

// ASCII letters upper-cased, then code unit by code unit.
int compareAsciiUpper(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        ushort x = a[i].unicode(), y = b[i].unicode();
        if (x >= 'a' && x <= 'z')
            x -= 32;
        if (y >= 'a' && y <= 'z')
            y -= 32;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

qint64 ClipListModel::dateOrderKey(const QString& stored)
{
    return clipDateOrderKey(stored);
}

ClipListModel::ClipListModel(QObject* parent) : QAbstractTableModel(parent) {}

ClipListModel::~ClipListModel() = default;

ClipListRow ClipListModel::fromRecord(const ClipRecord& rec)
{
    ClipListRow r;
    r.id = rec.rowId;
    r.size = rec.size;
    r.name = rec.name.left(kMaxCellChars);
    r.date = rec.date;
    r.window = rec.window.left(kMaxCellChars);
    r.type = rec.type;
    r.url = rec.url.left(kMaxCellChars);
    r.hotkeyChars = rec.hotkeyChars;
    return r;
}

int ClipListModel::pagerCount() const
{
    return m_pager ? m_pager->count() : 0;
}

int ClipListModel::pagesInMemory() const
{
    return m_pager ? m_pager->pagesInMemory() : 0;
}

std::pair<ClipListModel::Band, int> ClipListModel::locate(int row) const
{
    if (row < 0)
        return {Band::None, 0};
    const int top = int(m_top.size());
    if (row < top)
        return {Band::Top, row};
    row -= top;
    const int paged = pagerCount();
    if (row < paged)
        return {Band::Paged, row};
    row -= paged;
    if (row < int(m_bottom.size()))
        return {Band::Bottom, row};
    return {Band::None, 0};
}

const ClipListRow* ClipListModel::rowPtr(int row) const
{
    const auto [band, i] = locate(row);
    switch (band) {
    case Band::Top: return &m_top[size_t(i)].row;
    case Band::Paged: return m_pager->row(i);
    case Band::Bottom: return &m_bottom[size_t(i)].row;
    case Band::None: break;
    }
    return nullptr;
}

ClipListRow* ClipListModel::cachedRowPtr(int row)
{
    const auto [band, i] = locate(row);
    switch (band) {
    case Band::Top: return &m_top[size_t(i)].row;
    case Band::Paged: return m_pager->cachedRow(i);
    case Band::Bottom: return &m_bottom[size_t(i)].row;
    case Band::None: break;
    }
    return nullptr;
}

ClipListRow ClipListModel::rowAt(int row) const
{
    const ClipListRow* r = rowPtr(row);
    return r ? *r : ClipListRow();
}

void ClipListModel::resetContents()
{
    m_top.clear();
    m_top.shrink_to_fit();
    m_bottom.clear();
    m_bottom.shrink_to_fit();
    m_pager.reset();
    m_nextSeq = -1;
}

std::vector<ClipListModel::MemRow> ClipListModel::readRows(const QString& where, const QVariantList& params) const
{
    std::vector<MemRow> rows;
    if (!m_store)
        return rows;
    Query q = m_store->query(QStringLiteral("SELECT ROWID, Name, Size, Date, Window, Type, URL, HotkeyChars "
                                            "FROM CLIPDATA WHERE ")
                                 + where + QStringLiteral(" ORDER BY ROWID DESC"),
                             params);
    while (q.next()) {
        MemRow m;
        m.seq = qint64(rows.size());
        m.row.id = q.int64(0);
        m.row.name = q.text(1).left(kMaxCellChars);
        m.row.size = q.int64(2);
        m.row.date = q.text(3);
        m.row.window = q.text(4).left(kMaxCellChars);
        m.row.type = q.text(5);
        m.row.url = q.text(6).left(kMaxCellChars);
        m.row.hotkeyChars = q.text(7);
        rows.push_back(std::move(m));
    }
    return rows;
}

void ClipListModel::load(ClipStore& store, qint64 categoryId, bool hotkeyOnly)
{
    beginResetModel();
    resetContents();
    m_store = &store;
    m_categoryId = categoryId;
    m_hotkeyOnly = hotkeyOnly;
    m_searchResults = false;
    if (hotkeyOnly) {
        // Few clips carry a hotkey: they are held in memory.
        // The literal '' lets the engine use its index of clips with a hotkey.
        m_top = readRows(QStringLiteral("CatID=? AND HotKeyChars<>''"), {categoryId});
    } else {
        // Clips stored from now on stand above the pages, as new clips do.
        buildLazy(-1, false, m_store->scalar(QStringLiteral("SELECT max(ROWID) FROM CLIPDATA")).toLongLong());
    }
    endResetModel();
}

void ClipListModel::buildLazy(int key, bool descending, qint64 watermark)
{
    m_top.clear();
    m_bottom.clear();
    m_pager.reset();
    if (key >= 0 && key != 1 && key <= 5) {
        try {
            fillStaleSortKeys(*m_store); // rows another program wrote
        } catch (const SqlError&) {
        }
    }
    ClipListPager::Query query;
    query.categoryId = m_categoryId;
    query.watermark = watermark;
    query.key = key >= 0 && key <= 5 ? key : -1;
    query.descending = key >= 0 && descending;
    if (key == 6) {
        // The few clips with a hotkey sort by their display form in memory;
        // the others share the empty key, newest first when ascending.
        query.withoutHotkey = true;
        std::vector<MemRow> keyed = readRows(QStringLiteral("CatID=? AND HotkeyChars<>'' AND ROWID<=?"),
                                             {m_categoryId, watermark});
        sortMemory(keyed, 6, descending);
        (descending ? m_top : m_bottom) = std::move(keyed);
    }
    auto pager = std::make_unique<ClipListPager>(*m_store, query, m_pageSize);
    if (pager->isValid()) {
        m_pager = std::move(pager);
        return;
    }
    // A file without the sort indexes: the whole category in memory.
    m_top = readRows(QStringLiteral("CatID=?"), {m_categoryId});
    m_bottom.clear();
    if (key >= 0)
        sortMemory(m_top, key, descending);
}

void ClipListModel::loadSearchResults(const QList<ClipRecord>& hits)
{
    beginResetModel();
    resetContents();
    m_categoryId = -1;
    m_searchResults = true;
    m_top.reserve(size_t(hits.size()));
    for (const ClipRecord& hit : hits) {
        ClipRecord r = hit;
        r.name = r.name.trimmed();
        r.date = r.date.trimmed();
        r.window = r.window.trimmed();
        r.type = r.type.trimmed();
        r.url = r.url.trimmed();
        m_top.push_back(MemRow{fromRecord(r), qint64(m_top.size())});
    }
    endResetModel();
}

void ClipListModel::clear()
{
    beginResetModel();
    resetContents();
    endResetModel();
}

qint64 ClipListModel::clipIdAt(int row) const
{
    const ClipListRow* r = rowPtr(row);
    return r ? r->id : 0;
}

std::vector<int> ClipListModel::rowsOfClips(const std::vector<qint64>& clipIds) const
{
    std::vector<int> out(clipIds.size(), -1);
    std::unordered_map<qint64, int> memRows;
    const int top = int(m_top.size());
    for (int i = 0; i < top; ++i)
        memRows.emplace(m_top[size_t(i)].row.id, i);
    const int bottomStart = top + pagerCount();
    for (size_t i = 0; i < m_bottom.size(); ++i)
        memRows.emplace(m_bottom[i].row.id, bottomStart + int(i));
    // The same clip may be asked for more than once (a view holds several
    // indexes of one row): each is looked up once.
    std::vector<qint64> rest;
    std::unordered_map<qint64, std::vector<size_t>> restAt;
    for (size_t i = 0; i < clipIds.size(); ++i) {
        if (auto it = memRows.find(clipIds[i]); it != memRows.end()) {
            out[i] = it->second;
        } else if (m_pager) {
            std::vector<size_t>& at = restAt[clipIds[i]];
            if (at.empty())
                rest.push_back(clipIds[i]);
            at.push_back(i);
        }
    }
    if (!rest.empty()) {
        const std::vector<int> paged = m_pager->rowsOf(rest);
        for (size_t j = 0; j < rest.size(); ++j)
            if (paged[j] >= 0)
                for (size_t i : restAt[rest[j]])
                    out[i] = top + paged[j];
    }
    return out;
}

int ClipListModel::rowOfClip(qint64 clipId) const
{
    return rowsOfClips({clipId}).front();
}

void ClipListModel::insertAtTop(const ClipRecord& rec)
{
    beginInsertRows({}, 0, 0);
    m_top.insert(m_top.begin(), MemRow{fromRecord(rec), m_nextSeq--});
    endInsertRows();
}

void ClipListModel::insertAtTop(const QList<ClipRecord>& records)
{
    if (records.isEmpty())
        return;
    std::vector<MemRow> rows;
    rows.reserve(size_t(records.size()));
    for (auto it = records.crbegin(); it != records.crend(); ++it)
        rows.push_back(MemRow{fromRecord(*it), 0});
    // The newest (on top) has the smallest order number, as one by one.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        it->seq = m_nextSeq--;
    beginInsertRows({}, 0, int(rows.size()) - 1);
    m_top.insert(m_top.begin(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
}

void ClipListModel::updateClip(const ClipRecord& rec)
{
    // A row not in memory is read afresh from the file when it is shown.
    int row = -1;
    for (size_t i = 0; i < m_top.size() && row < 0; ++i)
        if (m_top[i].row.id == rec.rowId)
            row = int(i);
    if (row < 0 && m_pager) {
        const int at = m_pager->cachedRowOf(rec.rowId);
        if (at >= 0)
            row = int(m_top.size()) + at;
    }
    for (size_t i = 0; i < m_bottom.size() && row < 0; ++i)
        if (m_bottom[i].row.id == rec.rowId)
            row = int(m_top.size()) + pagerCount() + int(i);
    ClipListRow* r = row >= 0 ? cachedRowPtr(row) : nullptr;
    if (!r)
        return;
    *r = fromRecord(rec);
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void ClipListModel::removeRowsAt(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // From the bottom, one contiguous run at a time.
    int i = int(rows.size()) - 1;
    while (i >= 0) {
        const int last = rows[size_t(i)];
        int first = last;
        while (i > 0 && rows[size_t(i - 1)] == first - 1) {
            --first;
            --i;
        }
        --i;
        if (first < 0 || last >= rowCount())
            continue;
        beginRemoveRows({}, first, last);
        const int top = int(m_top.size());
        const int paged = pagerCount();
        const int bottomStart = top + paged;
        if (last >= bottomStart) {
            const int a = std::max(first, bottomStart) - bottomStart;
            m_bottom.erase(m_bottom.begin() + a, m_bottom.begin() + (last - bottomStart) + 1);
        }
        if (m_pager && first < bottomStart && last >= top)
            m_pager->removeRange(std::max(first, top) - top, std::min(last, bottomStart - 1) - top);
        if (first < top)
            m_top.erase(m_top.begin() + first, m_top.begin() + std::min(last, top - 1) + 1);
        endRemoveRows();
    }
}

void ClipListModel::sortMemory(std::vector<MemRow>& rows, int key, bool descending) const
{
    // From the order the rows were listed in, so that equal keys stand as
    // they did then (newest first) whatever was sorted before.
    std::sort(rows.begin(), rows.end(), [](const MemRow& a, const MemRow& b) { return a.seq < b.seq; });
    const size_t n = rows.size();
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    auto row = [&](size_t i) -> const ClipListRow& { return rows[i].row; };
    if (key == 1) {
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return row(a).size < row(b).size; });
    } else if (key == 2) {
        std::vector<qint64> keys(n);
        for (size_t i = 0; i < n; ++i)
            keys[i] = clipDateOrderKey(row(i).date);
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    } else if (key == 6) {
        std::vector<QString> keys(n);
        for (size_t i = 0; i < n; ++i)
            keys[i] = hotkeyText(row(i).hotkeyChars);
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return compareAsciiUpper(keys[a], keys[b]) < 0; });
    } else {
        auto field = [key](const ClipListRow& r) -> const QString& {
            switch (key) {
            case 0: return r.name;
            case 3: return r.window;
            case 4: return r.type;
            default: return r.url;
            }
        };
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return compareAsciiUpper(field(row(a)), field(row(b))) < 0; });
    }
    if (descending)
        std::reverse(order.begin(), order.end());
    std::vector<MemRow> sorted;
    sorted.reserve(n);
    for (size_t i : order)
        sorted.push_back(std::move(rows[i]));
    rows.swap(sorted);
}

void ClipListModel::sortByKey(int key, bool descending)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The clips the view holds on to (current row, selection) follow their rows.
    const QModelIndexList from = persistentIndexList();
    std::vector<qint64> ids;
    ids.reserve(size_t(from.size()));
    for (const QModelIndex& idx : from)
        ids.push_back(idx.isValid() ? clipIdAt(idx.row()) : 0);
    const int before = rowCount();
    if (m_pager) {
        // The new clips shown join the order; those stored but not listed
        // yet (a burst's rows on their way) stay above it.
        qint64 watermark = m_pager->query().watermark;
        for (const MemRow& m : m_top)
            watermark = std::max(watermark, m.row.id);
        buildLazy(key, descending, watermark);
    } else {
        sortMemory(m_top, key, descending);
    }
    QModelIndexList to;
    to.reserve(from.size());
    if (rowCount() == before) {
        const std::vector<int> rows = rowsOfClips(ids);
        for (int i = 0; i < from.size(); ++i)
            to.append(ids[size_t(i)] != 0 && rows[size_t(i)] >= 0 ? index(rows[size_t(i)], from[i].column())
                                                                   : QModelIndex());
    } else {
        // Another writer changed the category meanwhile: nothing can be followed.
        for (int i = 0; i < from.size(); ++i)
            to.append(QModelIndex());
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ClipListModel::setLinkStyle(const QColor& color, bool enabled)
{
    m_linkColor = color;
    m_linksEnabled = enabled;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1),
                         {Qt::ForegroundRole, IsLinkRole});
}

void ClipListModel::setHotkeyFormatter(std::function<QString(const QString&)> f)
{
    m_hotkeyFormatter = std::move(f);
}

QString ClipListModel::hotkeyText(const QString& chars) const
{
    if (chars.isEmpty())
        return QString();
    return m_hotkeyFormatter ? m_hotkeyFormatter(chars) : chars;
}

bool ClipListModel::looksLikeLink(const QString& text)
{
    return text.contains(QLatin1String("://")) || text.contains(QLatin1String("mailto:"));
}

int ClipListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_top.size()) + pagerCount() + int(m_bottom.size());
}

int ClipListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString ClipListModel::cellText(const ClipListRow& r, int column) const
{
    switch (column) {
    case NameCol: {
        // One line per row, whatever the name holds; white space and control
        // characters at either end are not shown (a name that starts with a
        // line break shows its first words).
        QStringView name = r.name;
        auto blank = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
        while (!name.isEmpty() && blank(name.front()))
            name = name.mid(1);
        name = name.left(1000);
        while (!name.isEmpty() && blank(name.back()))
            name.chop(1);
        QString s = name.toString();
        for (QChar& c : s)
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
                c = QLatin1Char(' ');
        return s;
    }
    case SizeCol: return QString::number(r.size);
    case DateCol: return clipDateDisplay(r.date);
    case WindowCol: return r.window;
    case TypeCol: return r.type;
    case UrlCol: return r.url;
    case HotkeyCol: return hotkeyText(r.hotkeyChars);
    case IdCol: return QString::number(r.id);
    default: return QString();
    }
}

QVariant ClipListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const ClipListRow* row = rowPtr(index.row());
    if (!row)
        return {};
    const ClipListRow& r = *row;
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(r, col);
    case Qt::DecorationRole:
        if (col == NameCol) {
            ClipIconKind kind = clipIconKind(r.type, r.url);
            if (m_searchResults && kind == ClipIconKind::Metafile)
                kind = ClipIconKind::Text; // the search dialog knows only three picture kinds
            return clipIcon(kind);
        }
        return {};
    case Qt::TextAlignmentRole:
        if (col == SizeCol)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::ForegroundRole:
    case IsLinkRole: {
        const QString* cell = col == NameCol ? &r.name : col == WindowCol ? &r.window : col == UrlCol ? &r.url : nullptr;
        const bool link = m_linksEnabled && cell && !cell->isEmpty() && looksLikeLink(*cell);
        if (role == IsLinkRole)
            return link;
        return link ? QVariant(m_linkColor) : QVariant();
    }
    case Qt::ToolTipRole:
        if (col == NameCol && r.name.size() > 60)
            return r.name.left(500);
        return {};
    case ClipIdRole:
        return r.id;
    default:
        return {};
    }
}

QVariant ClipListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* titles[] = {"Name", "Size", "Date", "Window", "Type", "URL", "Hotkey", ""};
    if (section >= 0 && section < ColumnCount)
        return QString::fromLatin1(titles[section]);
    return {};
}

Qt::ItemFlags ClipListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

} // namespace cb
