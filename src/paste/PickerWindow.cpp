#include "paste/PickerWindow.h"

#include "platform/EventLoopWait.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWindow>

static void initPickerResources()
{
    // Resources of a static library must be registered by hand.
    Q_INIT_RESOURCE(pickericons);
}

namespace cb {
namespace {

// Width of the edge that resizes the frameless window.
constexpr int kGrip = 4;

} // namespace

int pickerIconIndex(const QString& type, const QString& url)
{
    if (!url.trimmed().isEmpty())
        return 2;
    const QString t = type.trimmed();
    if (t == QLatin1String("Bitmap"))
        return 1;
    if (t == QLatin1String("Drop Files"))
        return 3;
    if (t == QLatin1String("Metafile"))
        return 4;
    return 0;
}

QIcon pickerIcon(int index)
{
    static const char* names[] = {"clip-text", "clip-bitmap", "clip-url", "clip-files", "clip-metafile"};
    static QHash<int, QIcon> cache;
    if (index < 0 || index > 4)
        index = 0;
    if (const auto it = cache.constFind(index); it != cache.constEnd())
        return *it;
    static bool ready = false;
    if (!ready) {
        initPickerResources();
        ready = true;
    }
    QIcon icon;
    QSvgRenderer renderer(QStringLiteral(":/picker/icons/%1.svg").arg(QLatin1String(names[index])));
    if (renderer.isValid())
        for (int size : {16, 24, 32}) {
            QPixmap pm(size, size);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            renderer.render(&p);
            p.end();
            icon.addPixmap(pm);
        }
    cache.insert(index, icon);
    return icon;
}

TfrmCTRLV::TfrmCTRLV(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCTRLV"));
    setWindowTitle(QStringLiteral("PastePicker"));
    // No title bar; the thin margin around the list resizes the window.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setMouseTracking(true);

    LstClips2 = new QListWidget(this);
    LstClips2->setObjectName(QStringLiteral("LstClips2"));
    LstClips2->setFrameShape(QFrame::NoFrame);
    LstClips2->setSelectionMode(QAbstractItemView::SingleSelection);
    LstClips2->setSelectionBehavior(QAbstractItemView::SelectRows);
    LstClips2->setIconSize(QSize(16, 16));
    LstClips2->setUniformItemSizes(true);
    LstClips2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LstClips2->setTextElideMode(Qt::ElideRight);
    QPalette pal = LstClips2->palette();
    pal.setColor(QPalette::Base, QToolTip::palette().color(QPalette::ToolTipBase));
    pal.setColor(QPalette::Text, QToolTip::palette().color(QPalette::ToolTipText));
    LstClips2->setPalette(pal);
    LstClips2->viewport()->installEventFilter(this);
    LstClips2->installEventFilter(this);

    // The cancel button sits outside the visible area: Esc reaches it.
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(-200, -200, 75, 25);
    btnCancel->setFocusPolicy(Qt::NoFocus);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kGrip, kGrip, kGrip, kGrip);
    layout->addWidget(LstClips2);
    QPalette framePal = palette();
    framePal.setColor(QPalette::Window, framePal.color(QPalette::Mid));
    setPalette(framePal);
    setAutoFillBackground(true);

    PopupMenu1 = new QMenu(this);
    PasteItem1 = PopupMenu1->addAction(QStringLiteral("Paste &Item"));
    ItemProperties1 = PopupMenu1->addAction(QStringLiteral("Item &Preview"));
    PopupMenu1->setDefaultAction(PasteItem1);
    connect(PasteItem1, &QAction::triggered, this, &TfrmCTRLV::PasteItem1Click);
    connect(ItemProperties1, &QAction::triggered, this, &TfrmCTRLV::ItemProperties1Click);

    connect(LstClips2, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (!isVisible())
            return;
        if (state == Qt::ApplicationActive)
            m_wasActive = true;
        else if (m_wasActive)
            applicationDeactivated();
    });

    resize(designedSize());
}

QSize TfrmCTRLV::minimumPickerSize() const
{
    const int row = qMax(LstClips2->sizeHintForRow(0), fontMetrics().height() + 4);
    return {qMax(80, fontMetrics().averageCharWidth() * 8), row + 2 * kGrip + 2};
}

void TfrmCTRLV::setRows(const QList<PickerRow>& rows)
{
    m_rows = rows;
    LstClips2->clear();
    for (const PickerRow& r : rows) {
        auto* item = new QListWidgetItem(pickerIcon(pickerIconIndex(r.type, r.url)), r.name);
        item->setData(Qt::UserRole, r.rowId);
        LstClips2->addItem(item);
    }
    if (!rows.isEmpty())
        LstClips2->setCurrentRow(0);
}

int TfrmCTRLV::selectedRow() const
{
    const QList<QListWidgetItem*> sel = LstClips2->selectedItems();
    return sel.isEmpty() ? -1 : LstClips2->row(sel.first());
}

qint64 TfrmCTRLV::selectedRowId() const
{
    const int row = selectedRow();
    return row >= 0 && row < m_rows.size() ? m_rows[row].rowId : 0;
}

void TfrmCTRLV::applicationDeactivated()
{
    if (isVisible())
        reject();
}

void TfrmCTRLV::PasteItem1Click()
{
    accept();
}

void TfrmCTRLV::ItemProperties1Click()
{
    // A short look at the row's clip, where the pointer is.
    const int row = selectedRow();
    if (row < 0 || row >= m_rows.size())
        return;
    const PickerRow& r = m_rows[row];
    QStringList lines{r.name.toHtmlEscaped(), QStringLiteral("%1 · %2").arg(r.type.toHtmlEscaped(), r.date.toHtmlEscaped())};
    if (!r.window.isEmpty())
        lines << r.window.toHtmlEscaped();
    if (!r.url.isEmpty())
        lines << r.url.toHtmlEscaped();
    QToolTip::showText(QCursor::pos(), lines.join(QStringLiteral("<br>")), LstClips2);
}

void TfrmCTRLV::showEvent(QShowEvent* event)
{
    // Active already (our own window had the focus): no change announces it.
    m_wasActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
    QDialog::showEvent(event);
    FormShow();
}

void TfrmCTRLV::FormShow()
{
    LstClips2->setFocus();
    // One Down arrow: the second row is preselected when there is one.
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(LstClips2, &key);
        letPendingEventsRun();
    }
}

bool TfrmCTRLV::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LstClips2 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    if (watched == LstClips2->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            lstClipsMouseUp(mouse->position().toPoint());
            return true;
        }
    }
    if (watched == LstClips2->viewport() && event->type() == QEvent::ContextMenu)
        return true; // the right-button release opens the menu
    return QDialog::eventFilter(watched, event);
}

void TfrmCTRLV::lstClipsMouseUp(const QPoint& pos)
{
    // The row under the pointer becomes the selected one, as a left click
    // there would make it.
    if (QListWidgetItem* item = LstClips2->itemAt(pos))
        LstClips2->setCurrentItem(item);
    letPendingEventsRun();
    PopupMenu1->popup(LstClips2->viewport()->mapToGlobal(pos), PasteItem1);
}

Qt::Edges TfrmCTRLV::edgesAt(const QPoint& pos) const
{
    Qt::Edges edges;
    if (pos.x() < kGrip)
        edges |= Qt::LeftEdge;
    if (pos.x() >= width() - kGrip)
        edges |= Qt::RightEdge;
    if (pos.y() < kGrip)
        edges |= Qt::TopEdge;
    if (pos.y() >= height() - kGrip)
        edges |= Qt::BottomEdge;
    return edges;
}

void TfrmCTRLV::mousePressEvent(QMouseEvent* event)
{
    const Qt::Edges edges = edgesAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && edges && windowHandle() && windowHandle()->startSystemResize(edges))
        return;
    QDialog::mousePressEvent(event);
}

void TfrmCTRLV::mouseMoveEvent(QMouseEvent* event)
{
    const Qt::Edges edges = edgesAt(event->position().toPoint());
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
        shape = Qt::SizeFDiagCursor;
    else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
        shape = Qt::SizeBDiagCursor;
    else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        shape = Qt::SizeHorCursor;
    else if (edges & (Qt::TopEdge | Qt::BottomEdge))
        shape = Qt::SizeVerCursor;
    setCursor(shape);
    QDialog::mouseMoveEvent(event);
}

} // namespace cb
