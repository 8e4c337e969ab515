#include "capture/CapturePause.h"

#include <QLocale>
#include <QTimer>

namespace cb {

CapturePause::CapturePause(QObject* parent) : QObject(parent)
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    // A pause of an hour must not end minutes late on a loaded machine.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &CapturePause::resume);
}

void CapturePause::pause(std::chrono::milliseconds resumeAfter)
{
    m_timer->stop();
    m_resumesAt = QDateTime();
    if (resumeAfter > std::chrono::milliseconds::zero()) {
        m_resumesAt = QDateTime::currentDateTime().addMSecs(resumeAfter.count());
        m_timer->start(resumeAfter);
    }
    m_paused = true;
    // Also a new end of a pause already running is news to the tray.
    emit pausedChanged(true);
}

void CapturePause::resume()
{
    m_timer->stop();
    m_resumesAt = QDateTime();
    if (!m_paused)
        return;
    m_paused = false;
    emit pausedChanged(false);
}

QString CapturePause::stateText() const
{
    if (!m_paused)
        return QString();
    if (!m_resumesAt.isValid())
        return QStringLiteral("Capture paused");
    return QStringLiteral("Capture paused until %1")
        .arg(QLocale().toString(m_resumesAt.time(), QLocale::ShortFormat));
}

} // namespace cb
