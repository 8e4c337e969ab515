#pragma once
// The clips of one category as a table: Name, Size, Date, Window, Type, URL,
// Hotkey and the ROWID (hidden). No clip content is read.
//
// A category is read lazily: the row count from the category's index, and
// rows a page at a time in the order of the sort indexes (ClipListPager), so
// a million clips cost what a screen of them costs. New clips stored while
// the list is shown stand above those rows, newest first, until the next
// sort or load. Search hits and HotKey Items Only are small lists held in
// memory. Cells are formatted only when a view asks for them.
#include "browse/ClipListRow.h"
#include "store/ClipRecord.h"

#include <QAbstractTableModel>
#include <QColor>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace cb {

class ClipStore;
class ClipListPager;

class ClipListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameCol, SizeCol, DateCol, WindowCol, TypeCol, UrlCol, HotkeyCol, IdCol, ColumnCount };
    enum Roles { ClipIdRole = Qt::UserRole + 1, IsLinkRole };
    static constexpr const char* MimeType = "application/x-cuttlebox-clip-ids";

    explicit ClipListModel(QObject* parent = nullptr);
    ~ClipListModel() override;

    // Newest first. hotkeyOnly lists only clips with a hotkey.
    void load(ClipStore& store, qint64 categoryId, bool hotkeyOnly);
    void clear();
    // Rows found by a search, in the order given (texts trimmed). The list
    // then belongs to no category; a Metafile hit shows the text icon.
    void loadSearchResults(const QList<ClipRecord>& hits);
    bool showsSearchResults() const { return m_searchResults; }
    qint64 categoryId() const { return m_categoryId; }
    bool hotkeyOnly() const { return m_hotkeyOnly; }

    ClipListRow rowAt(int row) const;
    qint64 clipIdAt(int row) const;
    int rowOfClip(qint64 clipId) const; // -1 when not listed
    // Rows of many clips at once (-1: not listed).
    std::vector<int> rowsOfClips(const std::vector<qint64>& clipIds) const;
    // A new clip at the top (index 0).
    void insertAtTop(const ClipRecord& record);
    // Several new clips in one insertion; the last of records ends on top.
    void insertAtTop(const QList<ClipRecord>& records);
    // Removes the rows (any order, duplicates ignored). In a category the
    // clips have left it in the file already.
    void removeRowsAt(std::vector<int> rows);
    void updateClip(const ClipRecord& record);

    // Sort keys 0..6 (Name, Size, Date, Window, Type, URL, Hotkey). Equal keys
    // stand newest first when ascending; descending is the exact reverse.
    void sortByKey(int key, bool descending);

    // Links drawn in this colour unless disabled.
    void setLinkStyle(const QColor& color, bool enabled);
    // The Hotkey column's text for a HotkeyChars value (default: as stored).
    void setHotkeyFormatter(std::function<QString(const QString&)> f);
    // Rows a page of a lazily read category holds (tests use small pages).
    void setPageSize(int rows) { m_pageSize = rows; }
    // True while the list reads its category lazily (not a search, not
    // HotKey Items Only); the pages it holds in memory.
    bool isLazy() const { return m_pager != nullptr; }
    int pagesInMemory() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    static bool looksLikeLink(const QString& text);
    // Sort key of a stored date: comparable, INT64_MIN when unreadable.
    static qint64 dateOrderKey(const QString& stored);

private:
    struct MemRow {
        ClipListRow row;
        qint64 seq = 0; // the order it was listed in: sorting starts from it
    };
    // Where a list row lives: the new rows on top, the pages, the rows below.
    enum class Band { Top, Paged, Bottom, None };
    std::pair<Band, int> locate(int row) const;
    const ClipListRow* rowPtr(int row) const;
    ClipListRow* cachedRowPtr(int row);
    int pagerCount() const;
    void resetContents();
    void loadAll(qint64 categoryId, bool hotkeyOnly);
    void buildLazy(int key, bool descending, qint64 watermark);
    void sortMemory(std::vector<MemRow>& rows, int key, bool descending) const;
    std::vector<MemRow> readRows(const QString& where, const QVariantList& params) const;
    QString cellText(const ClipListRow& r, int column) const;
    QString hotkeyText(const QString& chars) const;
    static ClipListRow fromRecord(const ClipRecord& rec);

    ClipStore* m_store = nullptr;
    // Top rows, then the pager's rows, then bottom rows. Without a pager
    // every row is a top row.
    std::vector<MemRow> m_top;
    std::unique_ptr<ClipListPager> m_pager;
    std::vector<MemRow> m_bottom;
    qint64 m_nextSeq = -1;
    int m_pageSize = 256;

    qint64 m_categoryId = 0;
    bool m_hotkeyOnly = false;
    bool m_searchResults = false;
    QColor m_linkColor = QColor(0, 0, 255);
    bool m_linksEnabled = true;
    std::function<QString(const QString&)> m_hotkeyFormatter;
};

} // namespace cb
