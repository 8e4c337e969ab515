#pragma once
// The picture pane of the Clip tab: a scrollable view that draws a bitmap or
// a rendered metafile in one of the three display modes.
#include "viewer/FitImage.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPixmap>

namespace cb {

class PictureView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    void clear() { setImage(QImage()); }
    const QImage& image() const { return m_image; }

    void setMode(ImageMode mode);
    ImageMode mode() const { return m_mode; }

    // Where the picture is drawn, in viewport coordinates (scroll offset
    // applied in Scroll mode).
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    QSize sizeHint() const override { return {200, 150}; }

private:
    void updateScrollBars();
    QImage m_image;
    QPixmap m_drawn; // the picture at the size last drawn
    ImageMode m_mode = ImageMode::Scroll;
};

} // namespace cb
