#include "browse/TfrmMoveClip.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace cb {

TfrmMoveClip::TfrmMoveClip(Mode mode, const CategoryModel& mainTree, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_mode(mode), m_tree(new QTreeView(this))
{
    setObjectName(QStringLiteral("TfrmMoveClip"));
    setWindowTitle(mode == Mode::Move ? QStringLiteral("Move Last Clip to ...")
                                      : QStringLiteral("Set Default Category"));
    if (mainTree.rootNode())
        m_model.resetTree(cloneCategoryNode(*mainTree.rootNode()));

    m_tree->setObjectName(QStringLiteral("etCategories"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // Sorted by name, as the picker always was; the copy itself keeps the
    // main tree's order.
    auto* sorted = new QSortFilterProxyModel(this);
    sorted->setSourceModel(&m_model);
    sorted->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_tree->setModel(sorted);
    m_tree->setSortingEnabled(true);
    m_tree->sortByColumn(0, Qt::AscendingOrder);
    m_tree->expandAll();
    m_tree->installEventFilter(this);
    connect(m_tree, &QTreeView::doubleClicked, this, [this] { chooseSelected(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    resize(150, 155);
}

void TfrmMoveClip::chooseSelected()
{
    const QModelIndexList rows = m_tree->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    auto* sorted = static_cast<QSortFilterProxyModel*>(m_tree->model());
    m_chosen = m_model.nodeAt(sorted->mapToSource(rows.first()));
    if (m_chosen)
        accept();
}

bool TfrmMoveClip::eventFilter(QObject* watched, QEvent* event)
{
    // Enter chooses like a double-click.
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            chooseSelected();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmMoveClip::placeAt(const QPoint& pointer, const QRect& available)
{
    m_pointer = pointer;
    m_area = available;
    m_placedFrame = frameGeometry().size().expandedTo(size());
    m_replacements = 0;
    move(placeAtPointer(pointer, m_placedFrame, available));
}

bool TfrmMoveClip::event(QEvent* event)
{
    const bool done = QDialog::event(event);
    // The frame is known only after the window manager took the window.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show)
        && !m_pointer.isNull() && m_replacements < 4) {
        const QSize frame = frameGeometry().size();
        if (frame != m_placedFrame && frame.isValid()) {
            ++m_replacements;
            m_placedFrame = frame;
            // move() places the frame's top-left corner.
            move(placeAtPointer(m_pointer, frame, m_area));
        }
    }
    return done;
}

QPoint TfrmMoveClip::placeAtPointer(const QPoint& pointer, const QSize& frame, const QRect& available)
{
    QPoint p(pointer.x() - frame.width(), pointer.y() - frame.height());
    if (!available.isValid())
        return p;
    p.setX(qBound(available.left(), p.x(), qMax(available.left(), available.right() + 1 - frame.width())));
    p.setY(qBound(available.top(), p.y(), qMax(available.top(), available.bottom() + 1 - frame.height())));
    return p;
}

} // namespace cb
