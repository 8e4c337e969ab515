#include "browse/CategoryTreeView.h"

#include "browse/BrowseMime.h"
#include "browse/CategoryModel.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace cb {

CategoryTreeView::CategoryTreeView(QWidget* parent) : QTreeView(parent)
{
    setObjectName(QStringLiteral("etCategories"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setAutoExpandDelay(400); // a collapsed node opens while something hovers over it
    setMouseTracking(true);
    setUniformRowHeights(true);
    setIconSize(QSize(16, 16));
    setContextMenuPolicy(Qt::CustomContextMenu);
    header()->setStretchLastSection(true);
}

void CategoryTreeView::setCategoryModel(CategoryModel* model)
{
    m_model = model;
    setModel(model);
}

CategoryNode* CategoryTreeView::selectedNode() const
{
    if (!m_model || !selectionModel())
        return nullptr;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : m_model->nodeAt(rows.first());
}

CategoryNode* CategoryTreeView::nodeAtPoint(const QPoint& viewportPos) const
{
    return m_model ? m_model->nodeAt(indexAt(viewportPos)) : nullptr;
}

void CategoryTreeView::startDrag(Qt::DropActions)
{
    CategoryNode* node = selectedNode();
    if (!node || !node->parent || !m_model)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(makeCategoryDragMime(node->id));
    drag->setPixmap(m_model->data(m_model->indexOf(node), Qt::DecorationRole).value<QIcon>().pixmap(16, 16));
    emit dragActive(true);
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    emit dragActive(false);
}

void CategoryTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (mime && (mime->hasFormat(kClipIdsMime) || mime->hasFormat(kCategoryMime))) {
        QTreeView::dragEnterEvent(event); // keeps auto-scroll and auto-expand
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void CategoryTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeView::dragMoveEvent(event); // auto-scroll, auto-expand, indicator
    CategoryNode* target = nodeAtPoint(event->position().toPoint());
    if (target && canDrop && canDrop(event->mimeData(), target)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CategoryTreeView::dragLeaveEvent(QDragLeaveEvent* event)
{
    QTreeView::dragLeaveEvent(event);
}

void CategoryTreeView::dropEvent(QDropEvent* event)
{
    CategoryNode* target = nodeAtPoint(event->position().toPoint());
    if (target && canDrop && canDrop(event->mimeData(), target) && drop) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        drop(event->mimeData(), target);
    } else {
        event->ignore();
    }
    // The view's own drop handling would move rows itself; ours is done.
    setState(QAbstractItemView::NoState);
    viewport()->update();
}

void CategoryTreeView::mouseMoveEvent(QMouseEvent* event)
{
    if (indexAt(event->position().toPoint()).isValid())
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
    QTreeView::mouseMoveEvent(event);
}

void CategoryTreeView::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2 && !event->isAutoRepeat() && selectedNode()) {
        emit renameRequested();
        event->accept();
        return;
    }
    QTreeView::keyReleaseEvent(event);
}

void CategoryTreeView::wheelEvent(QWheelEvent* event)
{
    // The wheel over the tree is deliberately inert.
    event->accept();
}

} // namespace cb
