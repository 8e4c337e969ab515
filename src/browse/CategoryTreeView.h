#pragma once
// The category tree's view: category drags within it, clip drops onto it,
// the pointing hand over nodes, F2 for Rename.
#include <QTreeView>
#include <functional>

namespace cb {

class CategoryModel;
struct CategoryNode;

class CategoryTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit CategoryTreeView(QWidget* parent = nullptr);

    void setCategoryModel(CategoryModel* model);
    CategoryNode* selectedNode() const;
    CategoryNode* nodeAtPoint(const QPoint& viewportPos) const;

    // Whether a drop of this payload on the node is accepted, and doing it.
    std::function<bool(const QMimeData*, CategoryNode*)> canDrop;
    std::function<void(const QMimeData*, CategoryNode*)> drop;

signals:
    void renameRequested();
    void dragActive(bool active);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    CategoryModel* m_model = nullptr;
};

} // namespace cb
