#pragma once
// The paste picker's pop-up: a borderless list of recent clips, resizable by
// its edges, coloured like a tooltip. Enter, a double-click or "Paste &Item"
// accept the selected row; Esc, or another application becoming active,
// cancels.
#include <QDialog>
#include <QIcon>
#include <QList>

class QListWidget;
class QListWidgetItem;
class QMenu;
class QAction;
class QPushButton;

namespace cb {

// One listed clip.
struct PickerRow {
    qint64 rowId = 0;
    QString name, type, url, date, window;
};

// The list icon index: 0 text or rich text, 1 bitmap, 2 clip with a web
// address, 3 file list, 4 metafile.
int pickerIconIndex(const QString& type, const QString& url);
QIcon pickerIcon(int index);

class TfrmCTRLV : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCTRLV(QWidget* parent = nullptr);

    static QSize designedSize() { return {263, 119}; }
    // Smallest size that still shows one row.
    QSize minimumPickerSize() const;

    void setRows(const QList<PickerRow>& rows);
    const QList<PickerRow>& rows() const { return m_rows; }
    // The selected row's clip, 0 when none.
    qint64 selectedRowId() const;
    int selectedRow() const;

    QListWidget* LstClips2 = nullptr;
    QPushButton* btnCancel = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* PasteItem1 = nullptr;
    QAction* ItemProperties1 = nullptr;

    // Another application became active: the picker closes with Cancel.
    void applicationDeactivated();

    void PasteItem1Click();
    void ItemProperties1Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void FormShow();
    void lstClipsMouseUp(const QPoint& pos);
    Qt::Edges edgesAt(const QPoint& pos) const;

    QList<PickerRow> m_rows;
    bool m_wasActive = false;
};

} // namespace cb
