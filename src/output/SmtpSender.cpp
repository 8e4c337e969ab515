#include "output/SmtpSender.h"

#include <QDateTime>
#include <QMetaObject>
#include <curl/curl.h>

namespace cb {

namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

struct Progress {
    SmtpSender* sender;
    std::atomic<bool>* cancel;
    bool announcedSending = false;
    curl_off_t lastUl = -1;
};

int onProgress(void* p, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow)
{
    auto* prog = static_cast<Progress*>(p);
    if (prog->cancel->load())
        return 1; // aborts the transfer
    if (ulnow > 0 && !prog->announcedSending) {
        prog->announcedSending = true;
        QMetaObject::invokeMethod(prog->sender, "statusChanged", Qt::QueuedConnection,
                                  Q_ARG(QString, QStringLiteral("Sending message")));
    }
    if (ulnow == prog->lastUl)
        return 0;
    prog->lastUl = ulnow;
    QMetaObject::invokeMethod(prog->sender, "progress", Qt::QueuedConnection, Q_ARG(qint64, qint64(ulnow)),
                              Q_ARG(qint64, qint64(ultotal)));
    return 0;
}

QByteArray angle(const QString& address) { return "<" + address.toUtf8() + ">"; }

// A header value as RFC 2047 words when it is not plain ASCII.
QByteArray headerText(const QString& text)
{
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x7F || c.unicode() < 0x20)
            ascii = false;
    if (ascii)
        return text.toLatin1();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

} // namespace

SmtpSender::SmtpSender(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<cb::SmtpSender::Outcome>();
}

SmtpSender::~SmtpSender()
{
    m_cancel = true;
    if (m_worker.joinable())
        m_worker.join();
}

bool SmtpSender::send(const MailJob& job)
{
    if (m_busy)
        return false;
    if (m_worker.joinable())
        m_worker.join();
    // At the first send, on this thread before any transfer's: libcurl's
    // set-up is not thread-safe and costs every start that sends nothing.
    static CurlGlobal global;
    m_cancel = false;
    m_busy = true;
    m_worker = std::thread([this, job] { run(job); });
    return true;
}

void SmtpSender::cancel()
{
    m_cancel = true;
}

void SmtpSender::run(MailJob job)
{
    auto report = [this](Outcome outcome) {
        QMetaObject::invokeMethod(
            this,
            [this, outcome] {
                m_busy = false;
                if (outcome == Outcome::Sent || outcome == Outcome::Failed)
                    emit statusChanged(QStringLiteral("Disconnected"));
                emit finished(outcome);
            },
            Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(this, "statusChanged", Qt::QueuedConnection,
                              Q_ARG(QString, QStringLiteral("Connecting to %1").arg(job.server.host)));

    CURL* curl = curl_easy_init();
    if (!curl) {
        report(Outcome::Failed);
        return;
    }
    const bool login = !job.user.isEmpty();
    const QByteArray url = QByteArray(job.server.implicitTls ? "smtps://" : "smtp://") + job.server.host.toUtf8()
                           + ":" + QByteArray::number(job.server.port);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(job.connectTimeoutSec));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(job.responseTimeoutSec));
    // A server that stops taking the message mid-way.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(job.responseTimeoutSec));
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    if (!job.server.implicitTls)
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(login ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = job.caBundle.toLocal8Bit();
    if (!ca.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    const QByteArray user = job.user.toUtf8(), password = job.password.toUtf8();
    if (login) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }

    const QByteArray from = angle(job.from);
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_slist* rcpt = nullptr;
    for (const QString& to : job.to)
        rcpt = curl_slist_append(rcpt, angle(to).constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);

    curl_slist* headers = nullptr;
    const QByteArray hDate = "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1();
    QStringList toList;
    for (const QString& to : job.to)
        toList << QStringLiteral("<%1>").arg(to);
    const QByteArray hTo = "To: " + toList.join(QStringLiteral(", ")).toUtf8();
    const QByteArray hFrom = "From: " + from;
    const QByteArray hReply = "Reply-To: " + from;
    const QByteArray hSubject = "Subject: " + headerText(job.subject);
    for (const QByteArray* h : {&hDate, &hTo, &hFrom, &hReply, &hSubject})
        headers = curl_slist_append(headers, h->constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    curl_mime* mime = curl_mime_init(curl);
    curl_mimepart* body = curl_mime_addpart(mime);
    const QByteArray bodyText = job.body.toUtf8();
    curl_mime_data(body, bodyText.constData(), size_t(bodyText.size()));
    curl_mime_type(body, "text/plain; charset=utf-8");
    curl_mime_encoder(body, "quoted-printable");
    curl_mimepart* file = curl_mime_addpart(mime);
    curl_mime_data(file, job.attachment.bytes.constData(), size_t(job.attachment.bytes.size()));
    curl_mime_filename(file, job.attachment.fileName.toUtf8().constData());
    curl_mime_type(file, job.attachment.mimeType.toUtf8().constData());
    curl_mime_encoder(file, "base64");
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);

    Progress prog{this, &m_cancel};
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &prog);

    const CURLcode rc = curl_easy_perform(curl);

    curl_easy_cleanup(curl);
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_slist_free_all(rcpt);

    if (rc == CURLE_OK)
        report(Outcome::Sent);
    else if (rc == CURLE_ABORTED_BY_CALLBACK)
        report(Outcome::Cancelled);
    else if (rc == CURLE_USE_SSL_FAILED && login)
        report(Outcome::NoTls);
    else
        report(Outcome::Failed);
}

} // namespace cb
