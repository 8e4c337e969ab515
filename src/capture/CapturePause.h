#pragma once
// Pause Capture: while paused, no copy of another program is stored or
// routed. A pause lasts until resumed, or ends by itself after a while. It is
// not saved: a new start captures again.
#include <QDateTime>
#include <QObject>
#include <chrono>

class QTimer;

namespace cb {

class CapturePause : public QObject {
    Q_OBJECT
public:
    explicit CapturePause(QObject* parent = nullptr);

    bool isPaused() const { return m_paused; }
    // Pauses (or pauses again); a zero duration lasts until resume().
    void pause(std::chrono::milliseconds resumeAfter = std::chrono::milliseconds::zero());
    void resume();
    // When a timed pause ends; invalid when it lasts until resumed or there
    // is none.
    QDateTime resumesAt() const { return m_resumesAt; }
    // "Capture paused", "Capture paused until 14:32", or "" when running.
    QString stateText() const;

signals:
    void pausedChanged(bool paused);

private:
    QTimer* m_timer = nullptr;
    QDateTime m_resumesAt;
    bool m_paused = false;
};

} // namespace cb
