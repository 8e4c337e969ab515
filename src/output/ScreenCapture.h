#pragma once
// Capture Screen and Capture Screen Area: the main window hides, after 500 ms
// the screen (all monitors) is grabbed, for an area the user drags out a
// rectangle over a frozen picture of it (cross pointer, Esc cancels), and the
// picture goes to the clipboard, where the normal capture cycle stores it as
// a "Bitmap" clip (CaptureFromOwnWindow lets our own change through). Then
// the window shows again.
#include "platform/Desktop.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

namespace cb {

struct SessionState;

// The full-screen rubber band of Capture Screen Area.
class AreaSelector : public QWidget {
    Q_OBJECT
public:
    // shot: the frozen screen; geometry: where it lies on the desktop.
    AreaSelector(const QImage& shot, const QRect& geometry);

signals:
    // In the picture's coordinates; never empty.
    void areaSelected(const QRect& area);
    // Esc, or a drag of no size.
    void cancelled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect currentRect() const;

    QImage m_shot;
    QPoint m_origin;
    QPoint m_current;
    bool m_dragging = false;
    bool m_done = false;
};

class ScreenCapture : public QObject {
    Q_OBJECT
public:
    ScreenCapture(Desktop& desktop, SessionState& session, QObject* parent = nullptr);

    // The main window's Hide action and the tray icon's default action.
    std::function<void()> hideMainWindow;
    std::function<void()> showMainWindow;
    // The grab (default: the desktop's, over every monitor).
    std::function<QImage()> grab;

    bool isBusy() const { return m_busy; }
    void captureScreen();
    void captureScreenArea();
    AreaSelector* areaSelector() const { return m_selector; }

    // The whole desktop: every monitor's rectangle.
    static QRect desktopGeometry();

signals:
    // The end of one capture: whether a picture went to the clipboard.
    void finished(bool copied);

private:
    void start(bool area);
    void grabNow(bool area);
    void finish(const QImage& picture);

    Desktop& m_desktop;
    SessionState& m_session;
    QPointer<AreaSelector> m_selector;
    bool m_busy = false;
};

} // namespace cb
