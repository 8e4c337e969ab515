#pragma once
// The clips of one category as a table: Name, Size, Date, Window, Type, URL,
// Hotkey and the ROWID (hidden). One query fills it; no clip content is read.
// Cells are formatted only when a view asks for them.
#include "store/ClipRecord.h"

#include <QAbstractTableModel>
#include <QColor>
#include <functional>
#include <memory>
#include <vector>

namespace cb {

class ClipStore;

// One row's cells as plain values (built on request; the model keeps rows packed).
struct ClipListRow {
    qint64 id = 0;
    qint64 size = 0;
    QString name;
    QString date;       // as stored
    QString window;
    QString type;
    QString url;
    QString hotkeyChars;
};

class ClipListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameCol, SizeCol, DateCol, WindowCol, TypeCol, UrlCol, HotkeyCol, IdCol, ColumnCount };
    enum Roles { ClipIdRole = Qt::UserRole + 1, IsLinkRole };
    static constexpr const char* MimeType = "application/x-cuttlebox-clip-ids";

    explicit ClipListModel(QObject* parent = nullptr);

    // Newest first. hotkeyOnly lists only clips with a hotkey.
    void load(const ClipStore& store, qint64 categoryId, bool hotkeyOnly);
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
    // A new clip at the top (index 0).
    void insertAtTop(const ClipRecord& record);
    // Several new clips in one insertion; the last of records ends on top.
    void insertAtTop(const QList<ClipRecord>& records);
    // Removes the rows (any order, duplicates ignored).
    void removeRowsAt(std::vector<int> rows);
    void updateClip(const ClipRecord& record);

    // Sort keys 0..6 (Name, Size, Date, Window, Type, URL, Hotkey); stable.
    void sortByKey(int key, bool descending);

    // Links drawn in this colour unless disabled.
    void setLinkStyle(const QColor& color, bool enabled);
    // The Hotkey column's text for a HotkeyChars value (default: as stored).
    void setHotkeyFormatter(std::function<QString(const QString&)> f);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    static bool looksLikeLink(const QString& text);
    // Sort key of a stored date: comparable, INT64_MIN when unreadable.
    static qint64 dateOrderKey(const QString& stored);

private:
    // Every text of the list lives in one arena; a row holds spans into it,
    // so a category of 100,000 clips costs no allocation per clip.
    struct Span {
        quint32 offset = 0;
        quint32 length = 0;
    };
    struct PackedRow {
        qint64 id = 0;
        qint64 size = 0;
        Span name, date, window, type, url, hotkey;
    };
    Span keep(const QChar* text, qsizetype length);
    Span keep(const QString& text) { return keep(text.constData(), text.size()); }
    QStringView view(Span s) const
    {
        if (s.length == 0)
            return {};
        return QStringView(m_chunks[s.offset >> kChunkBits].get() + (s.offset & (kChunkSize - 1)),
                           qsizetype(s.length));
    }
    QString str(Span s) const { return view(s).toString(); }
    PackedRow pack(const ClipRecord& rec);
    QString cellText(const PackedRow& r, int column) const;
    QString hotkeyText(const QString& chars) const;

    // Fixed-size chunks: growing never moves or copies what is already kept.
    static constexpr quint32 kChunkBits = 19;
    static constexpr quint32 kChunkSize = 1u << kChunkBits; // characters
    std::vector<std::unique_ptr<char16_t[]>> m_chunks;
    quint32 m_used = 0; // characters used in the last chunk
    void clearArena();

    std::vector<PackedRow> m_rows;
    qint64 m_categoryId = 0;
    bool m_hotkeyOnly = false;
    bool m_searchResults = false;
    QColor m_linkColor = QColor(0, 0, 255);
    bool m_linksEnabled = true;
    std::function<QString(const QString&)> m_hotkeyFormatter;
};

} // namespace cb
