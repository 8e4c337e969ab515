#include "browse/ClipListModel.h"

#include "browse/BrowseIcons.h"
#include "store/ClipDate.h"
#include "store/ClipStore.h"

#include <sqlite3.h>

#include <QDate>
#include <QLocale>
#include <QMimeData>
#include <QTime>
#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>

namespace cb {

namespace {

constexpr qint64 kUnreadable = std::numeric_limits<qint64>::min();

qint64 naiveKey(const QDate& d, const QTime& t)
{
    return d.toJulianDay() * 86400 + t.msecsSinceStartOfDay() / 1000;
}

// The stored form is "MM/dd/yyyy" and the locale's long time: read the date
// digits directly and the time as hour, minute, second groups with an
// optional AM/PM marker. Anything unusual goes the slow, exact way.
bool quickParse(QStringView s, const QLocale& locale, qint64& key)
{
    if (s.size() < 12 || s.at(2) != QLatin1Char('/') || s.at(5) != QLatin1Char('/')
        || s.at(10) != QLatin1Char(' '))
        return false;
    auto digit = [&](int i) { return s.at(i).unicode() >= '0' && s.at(i).unicode() <= '9' ? s.at(i).unicode() - '0' : -1; };
    int v[8];
    const int pos[8] = {0, 1, 3, 4, 6, 7, 8, 9};
    for (int i = 0; i < 8; ++i)
        if ((v[i] = digit(pos[i])) < 0)
            return false;
    const QDate d(v[4] * 1000 + v[5] * 100 + v[6] * 10 + v[7], v[0] * 10 + v[1], v[2] * 10 + v[3]);
    if (!d.isValid())
        return false;

    int groups[3] = {-1, -1, -1};
    int g = 0;
    int i = 11;
    const int n = int(s.size());
    while (i < n && g < 3) {
        const ushort u = s.at(i).unicode();
        if (u >= '0' && u <= '9') {
            int val = 0, len = 0;
            while (i < n && s.at(i).unicode() >= '0' && s.at(i).unicode() <= '9' && len < 3) {
                val = val * 10 + (s.at(i).unicode() - '0');
                ++i;
                ++len;
            }
            groups[g++] = val;
        } else if (u > 127) {
            return false; // other digit systems or scripts: exact parse
        } else {
            ++i;
        }
    }
    if (g < 2)
        return false;
    int h = groups[0];
    const int m = groups[1];
    const int sec = g > 2 ? groups[2] : 0;
    const QStringView rest = s.mid(11);
    const QString pm = locale.pmText();
    const QString am = locale.amText();
    if (!pm.isEmpty() && rest.contains(pm, Qt::CaseInsensitive)) {
        if (h < 12)
            h += 12;
    } else if (!am.isEmpty() && rest.contains(am, Qt::CaseInsensitive)) {
        if (h == 12)
            h = 0;
    }
    const QTime t(h, m, sec);
    if (!t.isValid())
        return false;
    key = naiveKey(d, t);
    return true;
}

qint64 exactKey(const QString& s, const QLocale& locale)
{
    const QDateTime when = parseClipDate(s, locale);
    if (!when.isValid())
        return kUnreadable;
    return naiveKey(when.date(), when.time());
}

} // namespace

qint64 ClipListModel::dateOrderKey(const QString& stored)
{
    const QLocale locale;
    qint64 key = 0;
    if (quickParse(stored, locale, key))
        return key;
    return exactKey(stored, locale);
}

ClipListModel::ClipListModel(QObject* parent) : QAbstractTableModel(parent) {}

namespace {
// Longer texts are cut for the list; nobody reads 10,000 characters in a cell.
constexpr qsizetype kMaxCellChars = 4096;
}

void ClipListModel::clearArena()
{
    m_chunks.clear();
    m_chunks.shrink_to_fit();
    m_used = 0;
}

ClipListModel::Span ClipListModel::keep(const QChar* text, qsizetype length)
{
    Span s;
    length = std::min(length, kMaxCellChars);
    if (length <= 0)
        return s;
    if (m_chunks.empty() || m_used + quint32(length) > kChunkSize) {
        // 2^32 characters of spans at most; beyond that, cells stay empty.
        if (m_chunks.size() >= (size_t(1) << (32 - kChunkBits)))
            return s;
        m_chunks.emplace_back(new char16_t[kChunkSize]); // left uninitialised: written before read
        m_used = 0;
    }
    char16_t* dest = m_chunks.back().get() + m_used;
    std::memcpy(dest, text, size_t(length) * sizeof(char16_t));
    s.offset = quint32((m_chunks.size() - 1) << kChunkBits) + m_used;
    s.length = quint32(length);
    m_used += quint32(length);
    return s;
}

ClipListModel::PackedRow ClipListModel::pack(const ClipRecord& rec)
{
    PackedRow r;
    r.id = rec.rowId;
    r.size = rec.size;
    r.name = keep(rec.name);
    r.date = keep(rec.date);
    r.window = keep(rec.window);
    r.type = keep(rec.type);
    r.url = keep(rec.url);
    r.hotkey = keep(rec.hotkeyChars);
    return r;
}

ClipListRow ClipListModel::rowAt(int row) const
{
    ClipListRow out;
    if (row < 0 || row >= int(m_rows.size()))
        return out;
    const PackedRow& r = m_rows[size_t(row)];
    out.id = r.id;
    out.size = r.size;
    out.name = str(r.name);
    out.date = str(r.date);
    out.window = str(r.window);
    out.type = str(r.type);
    out.url = str(r.url);
    out.hotkeyChars = str(r.hotkey);
    return out;
}

void ClipListModel::load(const ClipStore& store, qint64 categoryId, bool hotkeyOnly)
{
    beginResetModel();
    m_rows.clear();
    m_rows.shrink_to_fit();
    clearArena();
    m_categoryId = categoryId;
    m_hotkeyOnly = hotkeyOnly;
    m_searchResults = false;

    // One query, only the listed columns; content and comments stay on disk.
    // Texts are copied straight from the engine into the arena.
    sqlite3* db = store.handle();
    sqlite3_stmt* st = nullptr;
    const char* sql = hotkeyOnly
        ? "SELECT ROWID, Name, Size, Date, Window, Type, URL, HotkeyChars FROM CLIPDATA "
          "WHERE CatID=? AND HotKeyChars<>? ORDER BY ROWID DESC"
        : "SELECT ROWID, Name, Size, Date, Window, Type, URL, HotkeyChars FROM CLIPDATA "
          "WHERE CatID=? ORDER BY ROWID DESC";
    // Room for every row at once (an index-only count) instead of regrowing.
    if (const QVariant n = store.scalar(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA WHERE CatID=?"),
                                        {categoryId});
        n.isValid())
        m_rows.reserve(size_t(std::clamp<qint64>(n.toLongLong(), 0, 10'000'000)));
    if (db && sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_int64(st, 1, categoryId);
        if (hotkeyOnly)
            sqlite3_bind_text(st, 2, "", 0, SQLITE_STATIC);
        auto text = [&](int col) {
            const void* p = sqlite3_column_text16(st, col);
            const int bytes = sqlite3_column_bytes16(st, col);
            return p ? keep(static_cast<const QChar*>(p), bytes / 2) : Span();
        };
        while (sqlite3_step(st) == SQLITE_ROW) {
            PackedRow r;
            r.id = sqlite3_column_int64(st, 0);
            r.name = text(1);
            r.size = sqlite3_column_int64(st, 2);
            r.date = text(3);
            r.window = text(4);
            r.type = text(5);
            r.url = text(6);
            r.hotkey = text(7);
            m_rows.push_back(r);
        }
    }
    sqlite3_finalize(st);
    m_rows.shrink_to_fit();
    endResetModel();
}

void ClipListModel::loadSearchResults(const QList<ClipRecord>& hits)
{
    beginResetModel();
    m_rows.clear();
    clearArena();
    m_categoryId = -1;
    m_searchResults = true;
    m_rows.reserve(size_t(hits.size()));
    for (const ClipRecord& hit : hits) {
        ClipRecord r = hit;
        r.name = r.name.trimmed();
        r.date = r.date.trimmed();
        r.window = r.window.trimmed();
        r.type = r.type.trimmed();
        r.url = r.url.trimmed();
        m_rows.push_back(pack(r));
    }
    endResetModel();
}

void ClipListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_rows.shrink_to_fit();
    clearArena();
    endResetModel();
}

qint64 ClipListModel::clipIdAt(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)].id : 0;
}

int ClipListModel::rowOfClip(qint64 clipId) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].id == clipId)
            return int(i);
    return -1;
}

void ClipListModel::insertAtTop(const ClipRecord& rec)
{
    PackedRow r = pack(rec);
    beginInsertRows({}, 0, 0);
    m_rows.insert(m_rows.begin(), r);
    endInsertRows();
}

void ClipListModel::insertAtTop(const QList<ClipRecord>& records)
{
    if (records.isEmpty())
        return;
    std::vector<PackedRow> rows;
    rows.reserve(size_t(records.size()));
    for (auto it = records.crbegin(); it != records.crend(); ++it)
        rows.push_back(pack(*it));
    beginInsertRows({}, 0, int(rows.size()) - 1);
    m_rows.insert(m_rows.begin(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
}

void ClipListModel::updateClip(const ClipRecord& rec)
{
    const int row = rowOfClip(rec.rowId);
    if (row < 0)
        return;
    m_rows[size_t(row)] = pack(rec);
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
        if (first < 0 || last >= int(m_rows.size()))
            continue;
        beginRemoveRows({}, first, last);
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
        endRemoveRows();
    }
}

namespace {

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

void ClipListModel::sortByKey(int key, bool descending)
{
    const size_t n = m_rows.size();
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);

    auto sortWith = [&](auto less) {
        if (descending)
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(b, a); });
        else
            std::stable_sort(order.begin(), order.end(), less);
    };
    auto row = [&](int i) -> const PackedRow& { return m_rows[size_t(i)]; };

    if (key == 1) {
        sortWith([&](int a, int b) { return row(a).size < row(b).size; });
    } else if (key == 2) {
        std::vector<qint64> keys(n);
        const QLocale locale;
        // The quick reading must agree with the exact one; check a sample.
        bool quickOk = true;
        for (size_t i = 0, checked = 0; i < n && checked < 16; ++i) {
            qint64 k = 0;
            if (quickParse(view(m_rows[i].date), locale, k)) {
                ++checked;
                if (k != exactKey(str(m_rows[i].date), locale))
                    quickOk = false;
            }
        }
        for (size_t i = 0; i < n; ++i) {
            qint64 k = 0;
            keys[i] = quickOk && quickParse(view(m_rows[i].date), locale, k)
                ? k
                : exactKey(str(m_rows[i].date), locale);
        }
        sortWith([&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    } else if (key == 6 && m_hotkeyFormatter) {
        std::vector<QString> keys(n);
        for (size_t i = 0; i < n; ++i)
            keys[i] = hotkeyText(str(m_rows[i].hotkey));
        sortWith([&](int a, int b) { return compareAsciiUpper(keys[size_t(a)], keys[size_t(b)]) < 0; });
    } else {
        auto field = [key](const PackedRow& r) {
            switch (key) {
            case 0: return r.name;
            case 3: return r.window;
            case 4: return r.type;
            case 5: return r.url;
            default: return r.hotkey;
            }
        };
        sortWith([&](int a, int b) { return compareAsciiUpper(view(field(row(a))), view(field(row(b)))) < 0; });
    }

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(n);
    for (size_t i = 0; i < n; ++i)
        newRowOf[size_t(order[i])] = int(i);
    std::vector<PackedRow> sorted;
    sorted.reserve(n);
    for (size_t i = 0; i < n; ++i)
        sorted.push_back(m_rows[size_t(order[i])]);
    m_rows.swap(sorted);

    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& idx : from)
        to.append(idx.isValid() && idx.row() < int(n) ? index(newRowOf[size_t(idx.row())], idx.column())
                                                       : QModelIndex());
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ClipListModel::setLinkStyle(const QColor& color, bool enabled)
{
    m_linkColor = color;
    m_linksEnabled = enabled;
    if (!m_rows.empty())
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
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ClipListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString ClipListModel::cellText(const PackedRow& r, int column) const
{
    switch (column) {
    case NameCol: {
        // One line per row, whatever the name holds; white space and control
        // characters at either end are not shown (a name that starts with a
        // line break shows its first words).
        QStringView name = view(r.name);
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
    case DateCol: return clipDateDisplay(str(r.date));
    case WindowCol: return str(r.window);
    case TypeCol: return str(r.type);
    case UrlCol: return str(r.url);
    case HotkeyCol: return hotkeyText(str(r.hotkey));
    case IdCol: return QString::number(r.id);
    default: return QString();
    }
}

QVariant ClipListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const PackedRow& r = m_rows[size_t(index.row())];
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(r, col);
    case Qt::DecorationRole:
        if (col == NameCol) {
            ClipIconKind kind = clipIconKind(str(r.type), str(r.url));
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
        Span cell;
        if (col == NameCol)
            cell = r.name;
        else if (col == WindowCol)
            cell = r.window;
        else if (col == UrlCol)
            cell = r.url;
        const bool link = m_linksEnabled && cell.length > 0 && looksLikeLink(str(cell));
        if (role == IsLinkRole)
            return link;
        return link ? QVariant(m_linkColor) : QVariant();
    }
    case Qt::ToolTipRole:
        if (col == NameCol && r.name.length > 60)
            return view(r.name).left(500).toString();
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
