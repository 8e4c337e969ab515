#include "browse/ClipListView.h"

#include "browse/BrowseMime.h"
#include "browse/ClipListModel.h"

#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QDate>
#include <QLocale>
#include <QTime>
#include <QStyledItemDelegate>
#include <algorithm>

namespace cb {

namespace {

// Underlines link cells and keeps every row at one fixed height.
class ClipRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(std::max(19, option.fontMetrics.height() + 4));
        return s;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(ClipListModel::IsLinkRole).toBool())
            option->font.setUnderline(true);
    }
};

} // namespace

ClipListView::ClipListView(QWidget* parent) : QTreeView(parent)
{
    setObjectName(QStringLiteral("lstDetails"));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setAcceptDrops(false);
    setSortingEnabled(false);
    setIconSize(QSize(16, 16));
    setTextElideMode(Qt::ElideRight);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setItemDelegate(new ClipRowDelegate(this));
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->setDefaultSectionSize(110);
    header()->setMinimumSectionSize(24);
    // A pointing hand over the links that a click opens.
    setMouseTracking(true);
    connect(this, &QAbstractItemView::entered, this, [this](const QModelIndex& index) {
        if (isLinkAt(index))
            viewport()->setCursor(Qt::PointingHandCursor);
        else
            viewport()->unsetCursor();
    });
    connect(this, &QAbstractItemView::viewportEntered, this, [this] { viewport()->unsetCursor(); });
}

bool ClipListView::isLinkAt(const QModelIndex& index) const
{
    return index.isValid() && index.column() == ClipListModel::UrlCol
        && index.data(ClipListModel::IsLinkRole).toBool();
}

void ClipListView::mousePressEvent(QMouseEvent* event)
{
    // Set before the press selects the row, so that the selection handling
    // knows this click will open the link itself.
    const QModelIndex index = indexAt(event->position().toPoint());
    m_linkPress = (event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier && isLinkAt(index))
        ? QPersistentModelIndex(index)
        : QPersistentModelIndex();
    QTreeView::mousePressEvent(event);
}

void ClipListView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPersistentModelIndex pressed = m_linkPress;
    m_linkPress = QPersistentModelIndex();
    QTreeView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && pressed.isValid()
        && indexAt(event->position().toPoint()) == QModelIndex(pressed) && isLinkAt(pressed))
        emit linkClicked(pressed.row());
}

void ClipListView::setClipModel(ClipListModel* model)
{
    m_model = model;
    setModel(model);
    // Fixed widths: nothing measures every row's contents.
    header()->resizeSection(ClipListModel::NameCol, 260);
    header()->resizeSection(ClipListModel::SizeCol, 60);
    // Wide enough for a date and time in the user's own format.
    const QString sample = QLocale().toString(QDate(2026, 12, 28), QLocale::ShortFormat) + QLatin1Char(' ')
        + QLocale().toString(QTime(23, 58, 58), QLocale::ShortFormat);
    header()->resizeSection(ClipListModel::DateCol,
                            std::max(110, fontMetrics().horizontalAdvance(sample) + 28));
    header()->resizeSection(ClipListModel::WindowCol, 200);
    header()->resizeSection(ClipListModel::TypeCol, 70);
    header()->resizeSection(ClipListModel::UrlCol, 200);
    header()->resizeSection(ClipListModel::HotkeyCol, 90);
    setColumnHidden(ClipListModel::IdCol, true);
}

QList<int> ClipListView::selectedRowNumbers() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QItemSelectionRange& r : selectionModel()->selection())
        for (int row = r.top(); row <= r.bottom(); ++row)
            rows.append(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int ClipListView::firstSelectedRow() const
{
    if (!selectionModel())
        return -1;
    int first = -1;
    for (const QItemSelectionRange& r : selectionModel()->selection())
        if (first < 0 || r.top() < first)
            first = r.top();
    return first;
}

void ClipListView::selectSingleRow(int row)
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex idx = m_model->index(row, 0);
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(idx);
}

void ClipListView::startDrag(Qt::DropActions)
{
    m_linkPress = QPersistentModelIndex(); // a drag is no click
    if (!m_model)
        return;
    ClipDrag payload;
    payload.sourceCategoryId = m_model->categoryId();
    for (int row : selectedRowNumbers())
        payload.clipIds.append(m_model->clipIdAt(row));
    if (payload.clipIds.isEmpty())
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(makeClipDragMime(payload));
    const QModelIndex first = m_model->index(firstSelectedRow(), 0);
    drag->setPixmap(first.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16));
    emit dragActive(true);
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    emit dragActive(false);
}

void ClipListView::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Delete:
            emit deletePressed();
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit enterPressed();
            event->accept();
            return;
        default:
            break;
        }
    }
    QTreeView::keyPressEvent(event);
}

} // namespace cb
