#pragma once
// The clip list's view: rows painted on demand at a fixed height, links in
// their colour, drags of the selected clips, Delete and Enter.
#include <QTreeView>

namespace cb {

class ClipListModel;

class ClipListView : public QTreeView {
    Q_OBJECT
public:
    explicit ClipListView(QWidget* parent = nullptr);

    void setClipModel(ClipListModel* model);
    // Rows in ascending order; the first is "the selected clip".
    QList<int> selectedRowNumbers() const;
    int firstSelectedRow() const; // -1 when none
    // Selects (and focuses, and scrolls to) one row only.
    void selectSingleRow(int row);
    // True between a plain left press on a link cell and its release.
    bool linkPressPending() const { return m_linkPress.isValid(); }

signals:
    void deletePressed();
    void enterPressed();
    void dragActive(bool active);
    // A plain left click (press and release) on a link in the URL column.
    void linkClicked(int row);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool isLinkAt(const QModelIndex& index) const;

    ClipListModel* m_model = nullptr;
    QPersistentModelIndex m_linkPress;
};

} // namespace cb
