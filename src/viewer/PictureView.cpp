#include "viewer/PictureView.h"

#include <QPainter>
#include <QScrollBar>

namespace cb {

PictureView::PictureView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    updateScrollBars();
}

void PictureView::setImage(const QImage& image)
{
    m_image = image;
    m_drawn = QPixmap();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
}

void PictureView::setMode(ImageMode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    updateScrollBars();
    viewport()->update();
}

void PictureView::updateScrollBars()
{
    const bool scroll = m_mode == ImageMode::Scroll;
    const Qt::ScrollBarPolicy policy = scroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
    const QSize pane = viewport()->size();
    const QSize pic = scroll ? m_image.size() : QSize(0, 0);
    horizontalScrollBar()->setRange(0, std::max(0, pic.width() - pane.width()));
    horizontalScrollBar()->setPageStep(pane.width());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, std::max(0, pic.height() - pane.height()));
    verticalScrollBar()->setPageStep(pane.height());
    verticalScrollBar()->setSingleStep(20);
}

QRect PictureView::pictureRect() const
{
    QRect r = cb::pictureRect(m_mode, m_image.size(), viewport()->size());
    if (m_mode == ImageMode::Scroll)
        r.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    return r;
}

void PictureView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    const QRect r = pictureRect();
    if (r.isEmpty())
        return;
    // Scale once per size rather than on every repaint of a large picture.
    if (m_drawn.size() != r.size()) {
        m_drawn = r.size() == m_image.size()
            ? QPixmap::fromImage(m_image)
            : QPixmap::fromImage(m_image.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    QPainter p(viewport());
    p.drawPixmap(r.topLeft(), m_drawn);
}

void PictureView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void PictureView::scrollContentsBy(int, int)
{
    viewport()->update();
}

} // namespace cb
