// E-mail against a real SMTP server on loopback (aiosmtpd, or a bare server
// for the faults), started by each test.
#include "OutputFixture.h"

#include "output/MailParts.h"
#include "output/SmtpSender.h"
#include "output/TfrmSMTP.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace cb;
using namespace outputtest;

namespace {

QString serverScript() { return cbtest::dataDir() + QStringLiteral("/../output/smtp_server.py"); }

struct Attachment {
    QString name;
    QByteArray bytes;
};
// The first attachment of a MIME message: its file name and decoded bytes.
Attachment attachmentOf(const QByteArray& eml)
{
    const qsizetype at = eml.indexOf("filename=\"");
    if (at < 0)
        return {};
    const qsizetype nameEnd = eml.indexOf('"', at + 10);
    Attachment a{QString::fromUtf8(eml.mid(at + 10, nameEnd - at - 10)), {}};
    const qsizetype start = eml.indexOf("\r\n\r\n", nameEnd) + 4;
    const qsizetype end = eml.indexOf("\r\n--", start);
    QByteArray b64 = eml.mid(start, end - start);
    b64.replace("\r\n", "");
    a.bytes = QByteArray::fromBase64(b64);
    return a;
}

class SmtpServerProcess {
public:
    ~SmtpServerProcess() { stop(); }
    bool start(const QString& mode, const QString& out, const QStringList& extra = {})
    {
        m_proc.setProgram(QStringLiteral("/usr/bin/python3"));
        m_proc.setArguments(QStringList{serverScript(), "--mode", mode, "--out", out} + extra);
        m_proc.setProcessChannelMode(QProcess::SeparateChannels);
        m_proc.start();
        if (!m_proc.waitForStarted(5000))
            return false;
        QByteArray line;
        QElapsedTimer t;
        t.start();
        while (!line.contains('\n') && t.elapsed() < 10000) {
            m_proc.waitForReadyRead(200);
            line += m_proc.readAllStandardOutput();
        }
        if (!line.startsWith("PORT "))
            return false;
        port = line.mid(5).trimmed().toInt();
        return port > 0;
    }
    void stop()
    {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.kill(); // our own child, by its handle
            m_proc.waitForFinished(3000);
        }
    }
    int port = 0;

private:
    QProcess m_proc;
};

// A loopback port bound but never listened on: connections to it are refused,
// and nobody else can listen there while this holds it.
class RefusingPort {
public:
    RefusingPort()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port = ntohs(addr.sin_port);
    }
    ~RefusingPort()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int port = 0;

private:
    int m_fd = -1;
};

} // namespace

class MailTest : public OutputTest {
protected:
    QString out, cert, key;
    SmtpServerProcess server;
    std::unique_ptr<TfrmSMTP> dialog;
    MailAttachment attachment{"clip.rtf", "application/rtf", "{\\rtf1 hello}"};

    void SetUp() override
    {
        OutputTest::SetUp();
        out = dir.filePath("mail");
        QDir().mkpath(out);
        prefs.email = QStringLiteral("me@example.com");
    }

    void makeCertificate()
    {
        cert = dir.filePath("cert.pem");
        key = dir.filePath("key.pem");
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                                  "-days", "2", "-subj", "/CN=localhost", "-addext",
                                  "subjectAltName=IP:127.0.0.1,DNS:localhost"});
        ASSERT_TRUE(openssl.waitForFinished(30000));
        ASSERT_TRUE(QFile::exists(cert));
    }

    void startServer(const QString& mode, const QStringList& extra = {})
    {
        ASSERT_TRUE(server.start(mode, out, extra)) << mode.toStdString();
        prefs.smtpServer = QStringLiteral("127.0.0.1:%1").arg(server.port);
    }

    void openDialog(int responseTimeout = 5)
    {
        dialog = std::make_unique<TfrmSMTP>(prefs, prompter, dir.path(), [this] { return attachment; });
        dialog->setTransportOptions(cert, 3, responseTimeout);
        dialog->show();
    }

    // Sends to the recipient text; true when the sending ended in time.
    bool sendTo(const QString& recipient, int timeoutMs = 20000)
    {
        dialog->cboEmail()->setEditText(recipient);
        QTest::mouseClick(dialog->btnSend(), Qt::LeftButton);
        return cbtest::waitFor([this] { return !dialog->isSending(); }, timeoutMs);
    }

    QByteArray message(int n = 1) const { return readAll(out + QStringLiteral("/msg%1.eml").arg(n)); }
    QString envelope(int n = 1) const { return QString::fromUtf8(readAll(out + QStringLiteral("/msg%1.env").arg(n))); }
    bool messageArrives(int n = 1) const
    {
        return cbtest::waitFor([&] { return QFile::exists(out + QStringLiteral("/msg%1.eml").arg(n)); }, 5000);
    }
};

TEST_F(MailTest, LoginOverStartTlsDeliversSubjectBodyReplyToAndAttachment)
{
    makeCertificate();
    startServer("smtp", {"--cert", cert, "--key", key, "--auth", "mailer:s3cret-pw"});
    prefs.smtpUser = QStringLiteral("mailer");
    prefs.smtpPass = QStringLiteral("s3cret-pw");
    openDialog();
    ASSERT_TRUE(sendTo(QStringLiteral("you@example.org, other@example.org")));
    EXPECT_EQ(dialog->statusText(), QStringLiteral("All Done!"));
    ASSERT_TRUE(messageArrives());
    const QByteArray eml = message();
    EXPECT_TRUE(eml.contains("Subject: Cuttlebox Clip\r\n"));
    EXPECT_TRUE(eml.contains("Reply-To: <me@example.com>\r\n"));
    EXPECT_TRUE(eml.contains("From: <me@example.com>\r\n"));
    EXPECT_TRUE(eml.contains("Cuttlebox Image Clip Attached"));
    const Attachment a = attachmentOf(eml);
    EXPECT_EQ(a.name, QStringLiteral("clip.rtf"));
    EXPECT_EQ(a.bytes, QByteArray("{\\rtf1 hello}"));
    const QString env = envelope();
    EXPECT_TRUE(env.contains("to you@example.org\n"));
    EXPECT_TRUE(env.contains("to other@example.org\n"));
    EXPECT_TRUE(env.contains("tls True"));
    EXPECT_TRUE(env.contains("auth True"));
    EXPECT_EQ(dialog->progressBar()->value(), dialog->progressBar()->maximum());
}

TEST_F(MailTest, RecipientLandsInTheHistoryOnce)
{
    startServer("smtp");
    openDialog();
    ASSERT_TRUE(sendTo(QStringLiteral("you@example.org")));
    ASSERT_TRUE(sendTo(QStringLiteral("you@example.org")));
    ASSERT_TRUE(sendTo(QStringLiteral("you@example")));   // part of a stored address
    EXPECT_EQ(readAll(dir.filePath("_emails")), QByteArray("you@example.org\r\n"));
    EXPECT_EQ(dialog->cboEmail()->count(), 1);
    ASSERT_TRUE(messageArrives(3));
    // Without a user name nothing logs in, even with a password set.
    EXPECT_FALSE(envelope(1).contains("auth True"));

    // The history fills the list of a new dialog.
    openDialog();
    EXPECT_EQ(dialog->cboEmail()->itemText(0), QStringLiteral("you@example.org"));
    EXPECT_TRUE(dialog->statusText().isEmpty());
}

TEST_F(MailTest, AttachmentFollowsTheClipType)
{
    startServer("smtp");
    start();
    const qint64 text = addText("t", "text clip body");
    const qint64 bmp = addBitmap("b", {5, 4});
    const qint64 emf = addClip("m", rectangleEmf(), "Metafile");
    const qint64 files = addClip("f", dropFilesText({"/tmp/a.txt", "/home/u/b c.png"}).toUtf8(), "Drop Files");
    struct Case { qint64 id; const char* type; const char* name; };
    const Case cases[] = {{text, "Text", "clip.rtf"}, {bmp, "Bitmap", "clip.bmp"},
                          {emf, "Metafile", "clip.emf"}, {files, "Drop Files", "clip.txt"}};
    openDialog();
    int n = 0;
    for (const Case& c : cases) {
        attachment = clipAttachment(store, c.id, QString::fromLatin1(c.type), nullptr);
        ASSERT_TRUE(sendTo(QStringLiteral("you@example.org")));
        ASSERT_TRUE(messageArrives(++n)) << c.type;
        const Attachment a = attachmentOf(message(n));
        EXPECT_EQ(a.name, QString::fromLatin1(c.name));
        if (c.id == bmp)
            EXPECT_EQ(QImage::fromData(a.bytes, "BMP").size(), QSize(5, 4));
        if (c.id == emf)
            EXPECT_EQ(a.bytes, rectangleEmf());
        if (c.id == files)
            EXPECT_EQ(a.bytes, QByteArray("/tmp/a.txt\r\n/home/u/b c.png\r\n"));
        if (c.id == text)
            EXPECT_TRUE(a.bytes.startsWith("{\\rtf") && a.bytes.contains("text clip body"));
    }
    // No attachment file is left in the data folder.
    EXPECT_FALSE(QFile::exists(dir.filePath("clip.rtf")));
    EXPECT_FALSE(QFile::exists(dir.filePath("clip.bmp")));
}

TEST_F(MailTest, AClipWhoseContentCannotBeReadIsRefusedNotSentEmpty)
{
    startServer("smtp");
    start();
    struct Case { const char* type; QByteArray content; };
    const Case cases[] = {
        {"Bitmap", QByteArray("not a picture")},
        {"Metafile", QByteArray("not a metafile")},
        {"Text", QByteArray()},
        {"Drop Files", QByteArray()},
    };
    openDialog();
    for (const Case& c : cases) {
        const qint64 id = addClip(QStringLiteral("broken"), c.content, QString::fromLatin1(c.type));
        attachment = clipAttachment(store, id, QString::fromLatin1(c.type), nullptr);
        ASSERT_FALSE(attachment.fileName.isEmpty()) << c.type;
        const int shown = prompter.shown.size();
        ASSERT_TRUE(sendTo(QStringLiteral("you@example.org"))) << c.type;
        ASSERT_EQ(prompter.shown.size(), shown + 1) << c.type;
        EXPECT_EQ(prompter.lastText(), QString::fromLatin1(kMailUnreadableClip)) << c.type;
        EXPECT_NE(dialog->statusText(), QString::fromLatin1(kMailAllDone)) << c.type;
    }
    // Nothing reached the server; a readable clip still goes.
    EXPECT_FALSE(QFile::exists(out + "/msg1.eml"));
    attachment = clipAttachment(store, addText("t", "readable"), QStringLiteral("Text"), nullptr);
    ASSERT_TRUE(sendTo(QStringLiteral("you@example.org")));
    EXPECT_TRUE(messageArrives(1));
    EXPECT_EQ(dialog->statusText(), QString::fromLatin1(kMailAllDone));
}

TEST_F(MailTest, WithAUserNameAServerWithoutTlsGetsNoPassword)
{
    startServer("notls");
    prefs.smtpUser = QStringLiteral("mailer");
    prefs.smtpPass = QStringLiteral("s3cret-pw");
    openDialog();
    ASSERT_TRUE(sendTo(QStringLiteral("you@example.org")));
    EXPECT_EQ(dialog->statusText(), QString::fromLatin1(kMailNoTls));
    const QByteArray raw = readAll(out + "/raw.bin");
    EXPECT_TRUE(raw.startsWith("EHLO")) << raw.constData();
    for (const QByteArray& secret : {QByteArray("s3cret-pw"), QByteArray("s3cret-pw").toBase64(),
                                     QByteArray("\0mailer\0s3cret-pw", 17).toBase64(), QByteArray("AUTH"),
                                     QByteArray("MAIL FROM"), QByteArray("DATA")})
        EXPECT_FALSE(raw.contains(secret)) << secret.constData();
}

TEST_F(MailTest, WithoutAUserNameABareServerGetsTheMessage)
{
    startServer("notls");
    prefs.smtpPass = QStringLiteral("s3cret-pw");
    openDialog();
    ASSERT_TRUE(sendTo(QStringLiteral("you@example.org")));
    EXPECT_EQ(dialog->statusText(), QStringLiteral("All Done!"));
    const QByteArray raw = readAll(out + "/raw.bin");
    EXPECT_TRUE(raw.contains("RCPT TO:<you@example.org>"));
    EXPECT_FALSE(raw.contains("AUTH"));
    EXPECT_FALSE(raw.contains("s3cret-pw"));
}

TEST_F(MailTest, BrokenServersGiveUnableToConnectInBoundedTimeWithTheWindowRunning)
{
    for (const char* mode : {"drop", "garbage", "silent"}) {
        SmtpServerProcess s;
        ASSERT_TRUE(s.start(QString::fromLatin1(mode), out));
        prefs.smtpServer = QStringLiteral("127.0.0.1:%1").arg(s.port);
        openDialog(2);
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(50);
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(sendTo(QStringLiteral("you@example.org"), 15000)) << mode;
        EXPECT_EQ(dialog->statusText(), QStringLiteral("Unable to Connect")) << mode;
        if (QLatin1String(mode) == QLatin1String("silent"))
            EXPECT_GT(ticks, 10) << mode; // the event loop ran while waiting for the answer
        EXPECT_FALSE(QFile::exists(out + "/msg1.eml"));
    }
    // Nobody listening at all.
    const RefusingPort refusing;
    ASSERT_GT(refusing.port, 0);
    prefs.smtpServer = QStringLiteral("127.0.0.1:%1").arg(refusing.port);
    openDialog(2);
    ASSERT_TRUE(sendTo(QStringLiteral("you@example.org"), 15000));
    EXPECT_EQ(dialog->statusText(), QStringLiteral("Unable to Connect"));
}

TEST_F(MailTest, CancelStopsASendingUnderWay)
{
    startServer("silent");
    openDialog(30);
    dialog->cboEmail()->setEditText(QStringLiteral("you@example.org"));
    QTest::mouseClick(dialog->btnSend(), Qt::LeftButton);
    ASSERT_TRUE(dialog->isSending());
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(dialog->btnCancel(), Qt::LeftButton);
    ASSERT_TRUE(cbtest::waitFor([this] { return !dialog->isVisible(); }, 5000));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(dialog->isSending());
}

TEST_F(MailTest, RecipientsWithLineBreaksAreRefusedBeforeAnything)
{
    startServer("notls");
    openDialog();
    for (const QString& bad : {QStringLiteral("you@example.org\r\nRCPT TO:<evil@x>"),
                               QStringLiteral("you@example.org,\nBcc: evil@x"), QStringLiteral("a@b\u0000c"),
                               QStringLiteral("<a@b>"), QStringLiteral(" , ")}) {
        dialog->cboEmail()->setEditText(bad);
        QTest::mouseClick(dialog->btnSend(), Qt::LeftButton);
        EXPECT_FALSE(dialog->isSending());
        EXPECT_FALSE(dialog->statusText().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("_emails")));
    EXPECT_TRUE(readAll(out + "/raw.bin").isEmpty());
}

TEST_F(MailTest, ImplicitTlsOnItsOwnPort)
{
    makeCertificate();
    startServer("smtps", {"--cert", cert, "--key", key, "--auth", "mailer:pw"});
    SmtpSender sender;
    MailJob job;
    job.server = {QStringLiteral("127.0.0.1"), server.port, true};
    job.from = prefs.email;
    job.to = {QStringLiteral("you@example.org")};
    job.user = QStringLiteral("mailer");
    job.password = QStringLiteral("pw");
    job.subject = QStringLiteral("Cuttlebox Clip");
    job.body = mailBodyText();
    job.attachment = attachment;
    job.caBundle = cert;
    std::optional<SmtpSender::Outcome> outcome;
    QObject::connect(&sender, &SmtpSender::finished, [&](SmtpSender::Outcome o) { outcome = o; });
    ASSERT_TRUE(sender.send(job));
    ASSERT_TRUE(cbtest::waitFor([&] { return outcome.has_value(); }, 15000));
    EXPECT_EQ(*outcome, SmtpSender::Outcome::Sent);
    ASSERT_TRUE(messageArrives());
    EXPECT_TRUE(envelope().contains("auth True"));

    // An untrusted certificate: nothing goes out.
    job.caBundle = dir.filePath("missing.pem");
    outcome.reset();
    ASSERT_TRUE(sender.send(job));
    ASSERT_TRUE(cbtest::waitFor([&] { return outcome.has_value(); }, 15000));
    EXPECT_EQ(*outcome, SmtpSender::Outcome::Failed);
}

TEST(MailParts, ServerTextRecipientsAndHistory)
{
    struct Case { const char* text; const char* host; int port; bool tls; };
    const Case good[] = {{"mail.example.com", "mail.example.com", 25, false},
                         {"mail.example.com:587", "mail.example.com", 587, false},
                         {" smtp.x.org:465 ", "smtp.x.org", 465, true},
                         {"127.0.0.1:2525", "127.0.0.1", 2525, false}};
    for (const Case& c : good) {
        const auto s = parseSmtpServer(QString::fromLatin1(c.text));
        ASSERT_TRUE(s) << c.text;
        EXPECT_EQ(s->host, QString::fromLatin1(c.host));
        EXPECT_EQ(s->port, c.port);
        EXPECT_EQ(s->implicitTls, c.tls);
    }
    for (const char* bad : {"", "host:", "host:0", "host:99999", "ho st", "host/path", "a@b:25", "host:25x"})
        EXPECT_FALSE(parseSmtpServer(QString::fromLatin1(bad))) << bad;

    EXPECT_EQ(*parseRecipients(" a@b.c ,d@e.f,, "), (QStringList{"a@b.c", "d@e.f"}));
    QString why;
    EXPECT_FALSE(parseRecipients("a@b.c\r\nDATA", &why));
    EXPECT_FALSE(why.isEmpty());

    QTemporaryDir dir;
    const QString h = dir.filePath("_emails");
    EXPECT_TRUE(readRecipientHistory(h).isEmpty());
    EXPECT_TRUE(rememberRecipient(h, "x@y.z"));
    EXPECT_TRUE(rememberRecipient(h, "x@y.z"));
    EXPECT_TRUE(rememberRecipient(h, "y.z"));
    EXPECT_TRUE(rememberRecipient(h, "q@r.s"));
    EXPECT_EQ(readRecipientHistory(h), (QStringList{"x@y.z", "q@r.s"}));
    EXPECT_FALSE(rememberRecipient(dir.filePath("none/_emails"), "x@y.z"));
}

TEST_F(MailTest, DialogScreenshot)
{
    startServer("smtp");
    openDialog();
    ASSERT_TRUE(sendTo(QStringLiteral("you@example.org")));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Send Clip to Email Recipient"));
    EXPECT_GE(dialog->width(), 284);
    const QString shots = qEnvironmentVariable("CB_SCREENSHOTS");
    if (!shots.isEmpty())
        dialog->grab().save(shots + QStringLiteral("/email-dialog.png"));
}
