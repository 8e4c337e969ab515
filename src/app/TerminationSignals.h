#pragma once
// SIGTERM and SIGHUP (session end, system shut-down) become an orderly close:
// the handler only writes to a pipe; the event loop does the work.
#include <QObject>

class QSocketNotifier;

namespace cb {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void terminationRequested();

private:
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace cb
