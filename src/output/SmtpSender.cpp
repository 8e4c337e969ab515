#include "output/SmtpSender.h"

#include "platform/LibraryFunctions.h"

#include <QDateTime>
#include <QMetaObject>
#include <curl/curl.h>

#include <cstdio>

namespace cb {

namespace {

// libcurl is opened at the first send. Linked into the program, it and the
// libraries it needs in turn (TLS, Kerberos, LDAP, SSH, ...) were loaded and
// relocated at every start, for a command few sessions use.
struct CurlApi {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
    decltype(&curl_mime_init) mime_init = nullptr;
    decltype(&curl_mime_addpart) mime_addpart = nullptr;
    decltype(&curl_mime_data) mime_data = nullptr;
    decltype(&curl_mime_type) mime_type = nullptr;
    decltype(&curl_mime_encoder) mime_encoder = nullptr;
    decltype(&curl_mime_filename) mime_filename = nullptr;
    decltype(&curl_mime_free) mime_free = nullptr;
    bool usable = false;
};

// The first call comes from send(), on the sender's thread: libcurl's global
// set-up is not thread-safe.
const CurlApi& curlApi()
{
    static const CurlApi api = [] {
        CurlApi c;
        LibraryFunctions lib(QStringLiteral("curl"), 4);
        if (!lib.loaded()) {
            std::fprintf(stderr, "cuttlebox: e-mail cannot be sent: %s\n", qPrintable(lib.errorString()));
            return c;
        }
        lib.get(c.global_init, "curl_global_init");
        lib.get(c.easy_init, "curl_easy_init");
        lib.get(c.easy_setopt, "curl_easy_setopt");
        lib.get(c.easy_perform, "curl_easy_perform");
        lib.get(c.easy_cleanup, "curl_easy_cleanup");
        lib.get(c.slist_append, "curl_slist_append");
        lib.get(c.slist_free_all, "curl_slist_free_all");
        lib.get(c.mime_init, "curl_mime_init");
        lib.get(c.mime_addpart, "curl_mime_addpart");
        lib.get(c.mime_data, "curl_mime_data");
        lib.get(c.mime_type, "curl_mime_type");
        lib.get(c.mime_encoder, "curl_mime_encoder");
        lib.get(c.mime_filename, "curl_mime_filename");
        lib.get(c.mime_free, "curl_mime_free");
        c.usable = lib.complete() && c.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        return c;
    }();
    return api;
}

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
    curlApi(); // opened here, before any transfer's thread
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

    const CurlApi& api = curlApi();
    CURL* curl = api.usable ? api.easy_init() : nullptr;
    if (!curl) {
        report(Outcome::Failed);
        return;
    }
    const bool login = !job.user.isEmpty();
    const QByteArray url = QByteArray(job.server.implicitTls ? "smtps://" : "smtp://") + job.server.host.toUtf8()
                           + ":" + QByteArray::number(job.server.port);
    api.easy_setopt(curl, CURLOPT_URL, url.constData());
    api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(job.connectTimeoutSec));
    api.easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(job.responseTimeoutSec));
    // A server that stops taking the message mid-way.
    api.easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    api.easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(job.responseTimeoutSec));
    api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    if (!job.server.implicitTls)
        api.easy_setopt(curl, CURLOPT_USE_SSL, long(login ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    api.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    api.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = job.caBundle.toLocal8Bit();
    if (!ca.isEmpty())
        api.easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    const QByteArray user = job.user.toUtf8(), password = job.password.toUtf8();
    if (login) {
        api.easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        api.easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }

    const QByteArray from = angle(job.from);
    api.easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_slist* rcpt = nullptr;
    for (const QString& to : job.to)
        rcpt = api.slist_append(rcpt, angle(to).constData());
    api.easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);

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
        headers = api.slist_append(headers, h->constData());
    api.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    curl_mime* mime = api.mime_init(curl);
    curl_mimepart* body = api.mime_addpart(mime);
    const QByteArray bodyText = job.body.toUtf8();
    api.mime_data(body, bodyText.constData(), size_t(bodyText.size()));
    api.mime_type(body, "text/plain; charset=utf-8");
    api.mime_encoder(body, "quoted-printable");
    curl_mimepart* file = api.mime_addpart(mime);
    api.mime_data(file, job.attachment.bytes.constData(), size_t(job.attachment.bytes.size()));
    api.mime_filename(file, job.attachment.fileName.toUtf8().constData());
    api.mime_type(file, job.attachment.mimeType.toUtf8().constData());
    api.mime_encoder(file, "base64");
    api.easy_setopt(curl, CURLOPT_MIMEPOST, mime);

    Progress prog{this, &m_cancel};
    api.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    api.easy_setopt(curl, CURLOPT_XFERINFODATA, &prog);

    const CURLcode rc = api.easy_perform(curl);

    api.easy_cleanup(curl);
    api.mime_free(mime);
    api.slist_free_all(headers);
    api.slist_free_all(rcpt);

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
