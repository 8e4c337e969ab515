#include "platform/EventLoopWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace cb {

void letEventsRunFor(int ms)
{
    if (ms <= 0 || !QCoreApplication::instance()) {
        letPendingEventsRun();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool letEventsRunUntil(const std::function<bool()>& cond, int timeoutMs, int pollMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!cond()) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return cond();
        letEventsRunFor(int(qMin<qint64>(left, pollMs)));
    }
    return true;
}

void letPendingEventsRun()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace cb
