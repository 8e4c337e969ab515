#pragma once
// Sends one message through libcurl's SMTP on a worker thread, so the window
// keeps running; progress and the outcome come back as queued signals.
// With a user name the login happens only inside TLS (implicit on port 465,
// else STARTTLS) with the server's certificate verified; a server without
// TLS gets nothing. Without a user name STARTTLS is used when offered.
#include "output/MailParts.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <thread>

namespace cb {

struct MailJob {
    SmtpServer server;
    QString from;          // also the reply-to address
    QStringList to;
    QString user, password; // no login when user is empty
    QString subject, body;
    MailAttachment attachment;
    QString caBundle;      // empty: the system's trust store
    int connectTimeoutSec = 15;
    int responseTimeoutSec = 30;
};

class SmtpSender : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Sent, Failed, NoTls, Cancelled };

    explicit SmtpSender(QObject* parent = nullptr);
    ~SmtpSender() override; // cancels and waits for the worker

    // Starts sending; false when a sending is still running.
    bool send(const MailJob& job);
    // Stops a running sending as soon as libcurl next reports progress.
    void cancel();
    bool isBusy() const { return m_busy; }

signals:
    void statusChanged(const QString& text);
    void progress(qint64 done, qint64 total);
    void finished(cb::SmtpSender::Outcome outcome);

private:
    void run(MailJob job);
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    bool m_busy = false;
};

} // namespace cb
