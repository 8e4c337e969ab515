#include "output/ScreenCapture.h"

#include "store/SessionState.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace cb {

namespace {

// The capture waits this long for the hidden window to leave the screen.
constexpr int kSettleMs = 500;

} // namespace

// ------------------------------------------------------------- AreaSelector

AreaSelector::AreaSelector(const QImage& shot, const QRect& geometry)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool), m_shot(shot)
{
    setObjectName(QStringLiteral("AreaSelector"));
    setWindowTitle(QStringLiteral("Cuttlebox Capture Area"));
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(geometry);
}

QRect AreaSelector::currentRect() const
{
    return QRect(m_origin, m_current).normalized().intersected(rect());
}

void AreaSelector::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(rect(), m_shot);
    // Dim all but the dragged area.
    p.fillRect(rect(), QColor(0, 0, 0, 80));
    if (m_dragging) {
        const QRect r = currentRect();
        p.drawImage(r, m_shot, r);
        p.setPen(QPen(Qt::red, 1, Qt::DashLine));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void AreaSelector::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_origin = m_current = event->position().toPoint();
    m_dragging = true;
    update();
}

void AreaSelector::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    m_current = event->position().toPoint();
    update();
}

void AreaSelector::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging || event->button() != Qt::LeftButton || m_done)
        return;
    m_current = event->position().toPoint();
    m_dragging = false;
    m_done = true;
    // From the press to the release point: a drag of 200 x 150 pixels gives
    // a picture of that size, a click no picture at all.
    const QPoint a = m_origin, b = m_current;
    const QRect r = QRect(QPoint(qMin(a.x(), b.x()), qMin(a.y(), b.y())),
                          QSize(qAbs(b.x() - a.x()), qAbs(b.y() - a.y())))
                        .intersected(rect());
    close();
    if (!r.isEmpty())
        emit areaSelected(r);
    else
        emit cancelled();
}

void AreaSelector::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && !m_done) {
        m_done = true;
        close();
        emit cancelled();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ------------------------------------------------------------ ScreenCapture

ScreenCapture::ScreenCapture(Desktop& desktop, SessionState& session, QObject* parent)
    : QObject(parent), m_desktop(desktop), m_session(session)
{
    grab = [this] { return m_desktop.grabScreen(desktopGeometry()); };
}

QRect ScreenCapture::desktopGeometry()
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->virtualGeometry() : QRect();
}

void ScreenCapture::captureScreen()
{
    start(false);
}

void ScreenCapture::captureScreenArea()
{
    start(true);
}

void ScreenCapture::start(bool area)
{
    if (m_busy)
        return;
    m_busy = true;
    if (hideMainWindow)
        hideMainWindow();
    QTimer::singleShot(kSettleMs, this, [this, area] { grabNow(area); });
}

void ScreenCapture::grabNow(bool area)
{
    const QImage shot = grab ? grab() : QImage();
    if (shot.isNull() || !area) {
        finish(shot);
        return;
    }
    QRect where = desktopGeometry();
    if (!where.isValid())
        where = QRect(QPoint(0, 0), shot.size());
    m_selector = new AreaSelector(shot, where);
    connect(m_selector, &AreaSelector::areaSelected, this, [this, shot](const QRect& r) {
        // Widget and picture may differ in scale (high-DPI screens).
        const double sx = double(shot.width()) / qMax(1, m_selector ? m_selector->width() : shot.width());
        const double sy = double(shot.height()) / qMax(1, m_selector ? m_selector->height() : shot.height());
        const QRect pr(qRound(r.x() * sx), qRound(r.y() * sy), qMax(1, qRound(r.width() * sx)),
                       qMax(1, qRound(r.height() * sy)));
        finish(shot.copy(pr));
    });
    connect(m_selector, &AreaSelector::cancelled, this, [this] { finish(QImage()); });
    m_selector->show();
    m_selector->raise();
    m_selector->activateWindow();
    m_selector->setFocus();
}

void ScreenCapture::finish(const QImage& picture)
{
    bool copied = false;
    if (!picture.isNull()) {
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        picture.save(&buf, "PNG", 10); // speed over size: the store keeps its own form
        // Our own change, to be captured although it comes from us.
        const ClipboardFormats formats{{QStringLiteral("image/png"), png}};
        m_session.captureFromOwnWindow = true;
        m_session.captureFromOwnWindowContent = formats;
        copied = m_desktop.setClipboard(formats);
        if (!copied) {
            m_session.captureFromOwnWindow = false;
            m_session.captureFromOwnWindowContent.clear();
        }
    }
    if (showMainWindow)
        showMainWindow();
    m_busy = false;
    emit finished(copied);
}

} // namespace cb
