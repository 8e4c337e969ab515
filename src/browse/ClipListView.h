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

signals:
    void deletePressed();
    void enterPressed();
    void dragActive(bool active);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ClipListModel* m_model = nullptr;
};

} // namespace cb
