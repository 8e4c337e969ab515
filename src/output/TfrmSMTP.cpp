#include "output/TfrmSMTP.h"

#include "platform/Prompter.h"
#include "store/Preferences.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace cb {

TfrmSMTP::TfrmSMTP(const Preferences& prefs, Prompter& prompter, const QString& dataFolder,
                   std::function<MailAttachment()> attachment, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      m_prefs(prefs), m_prompter(prompter), m_dataFolder(dataFolder), m_attachment(std::move(attachment))
{
    setObjectName(QStringLiteral("frmSMTP"));
    setWindowTitle(QStringLiteral("Send Clip to Email Recipient"));

    m_label = new QLabel(QStringLiteral("Send to this email address :"), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_cboEmail = new QComboBox(this);
    m_cboEmail->setObjectName(QStringLiteral("cboEmail"));
    m_cboEmail->setEditable(true);
    m_cboEmail->setInsertPolicy(QComboBox::NoInsert);
    m_cboEmail->completer()->setCompletionMode(QCompleter::InlineCompletion);
    m_cboEmail->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    m_label->setBuddy(m_cboEmail);
    m_btnSend = new QPushButton(QStringLiteral("Send"), this);
    m_btnSend->setObjectName(QStringLiteral("btnSend"));
    m_btnSend->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_pb = new QProgressBar(this);
    m_pb->setObjectName(QStringLiteral("pb"));
    m_pb->setTextVisible(false);
    m_pb->setRange(0, 100);
    m_pb->setValue(0);
    m_pb->setMaximumHeight(12);
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);
    m_statusLabel = new QLabel(m_status);
    m_status->addWidget(m_statusLabel, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnSend);
    buttons->addWidget(m_btnCancel);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 4);
    body->setSpacing(4);
    body->addWidget(m_label);
    body->addWidget(m_cboEmail);
    body->addLayout(buttons);
    body->addWidget(m_pb);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addLayout(body);
    outer->addWidget(m_status);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    m_cboEmail->setMinimumWidth(284 - 16);

    connect(m_btnSend, &QPushButton::clicked, this, &TfrmSMTP::btnSendClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &TfrmSMTP::btnCancelClick);
    connect(&m_sender, &SmtpSender::statusChanged, this, &TfrmSMTP::setStatus);
    connect(&m_sender, &SmtpSender::progress, this, [this](qint64 done, qint64 total) {
        if (total > 0 && m_pb->maximum() != int(std::min<qint64>(total, INT_MAX)))
            m_pb->setMaximum(int(std::min<qint64>(total, INT_MAX)));
        m_pb->setValue(int(std::min<qint64>(done, m_pb->maximum())));
    });
    connect(&m_sender, &SmtpSender::finished, this, &TfrmSMTP::onFinished);
}

TfrmSMTP::~TfrmSMTP() = default;

void TfrmSMTP::setTransportOptions(const QString& caBundle, int connectTimeoutSec, int responseTimeoutSec)
{
    m_caBundle = caBundle;
    m_connectTimeout = connectTimeoutSec;
    m_responseTimeout = responseTimeoutSec;
}

QString TfrmSMTP::historyPath() const { return QDir(m_dataFolder).filePath(QStringLiteral("_emails")); }

QString TfrmSMTP::statusText() const { return m_statusLabel->text(); }

void TfrmSMTP::setStatus(const QString& text) { m_statusLabel->setText(text); }

void TfrmSMTP::loadHistory()
{
    const QString typed = m_cboEmail->currentText();
    m_cboEmail->clear();
    m_cboEmail->addItems(readRecipientHistory(historyPath()));
    m_cboEmail->setEditText(typed);
}

void TfrmSMTP::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_btnSend->setEnabled(true);
    m_btnCancel->setEnabled(true);
    setStatus(QString());
    m_cboEmail->clear();
    m_cboEmail->addItems(readRecipientHistory(historyPath()));
    m_cboEmail->setEditText(QString());
    m_cboEmail->setFocus();
}

void TfrmSMTP::btnSendClick()
{
    if (m_sender.isBusy())
        return;
    m_pb->setMaximum(100);
    m_pb->setValue(0);
    const QString recipient = m_cboEmail->currentText();
    QString why;
    const std::optional<QStringList> to = parseRecipients(recipient, &why);
    if (!to) {
        setStatus(why);
        return;
    }
    if (!isSafeAddress(m_prefs.email)) {
        setStatus(QStringLiteral("The sender address in Options may not hold line breaks or control characters."));
        return;
    }
    // The attachment first: a clip whose content cannot be read or encoded is
    // not sent at all (an empty attachment would arrive as if all were well).
    MailAttachment attachment = m_attachment ? m_attachment() : MailAttachment{};
    if (attachment.fileName.isEmpty()) {
        setStatus(QStringLiteral("No clip is selected."));
        return;
    }
    if (attachment.bytes.isEmpty()) {
        setStatus(QStringLiteral("Not sent."));
        m_prompter.error(QString::fromLatin1(kMailUnreadableClip));
        return;
    }
    if (!rememberRecipient(historyPath(), recipient)) {
        m_prompter.error(QStringLiteral("Cannot create file ") + historyPath());
        return;
    }
    loadHistory();

    const std::optional<SmtpServer> server = parseSmtpServer(m_prefs.smtpServer);
    if (!server) {
        setStatus(QString::fromLatin1(kMailUnableToConnect));
        return;
    }
    MailJob job;
    job.server = *server;
    job.from = m_prefs.email;
    job.to = *to;
    job.user = m_prefs.smtpUser;
    job.password = m_prefs.smtpUser.isEmpty() ? QString() : m_prefs.smtpPass;
    job.subject = QString::fromLatin1(kMailSubject);
    job.body = mailBodyText();
    job.attachment = std::move(attachment);
    job.caBundle = m_caBundle;
    job.connectTimeoutSec = m_connectTimeout;
    job.responseTimeoutSec = m_responseTimeout;
    m_btnSend->setEnabled(false);
    m_sender.send(job);
}

void TfrmSMTP::onFinished(SmtpSender::Outcome outcome)
{
    switch (outcome) {
    case SmtpSender::Outcome::Sent:
        setStatus(QString::fromLatin1(kMailAllDone));
        m_pb->setValue(m_pb->maximum());
        break;
    case SmtpSender::Outcome::Failed: setStatus(QString::fromLatin1(kMailUnableToConnect)); break;
    case SmtpSender::Outcome::NoTls: setStatus(QString::fromLatin1(kMailNoTls)); break;
    case SmtpSender::Outcome::Cancelled: setStatus(QStringLiteral("Cancelled")); break;
    }
    m_btnSend->setEnabled(true);
    emit sendingFinished(outcome);
    if (m_closeWhenDone)
        QDialog::reject();
}

void TfrmSMTP::btnCancelClick() { reject(); }

void TfrmSMTP::reject()
{
    if (m_sender.isBusy()) {
        // Stop the sending; the dialog closes once the worker has let go.
        m_closeWhenDone = true;
        m_btnCancel->setEnabled(false);
        m_sender.cancel();
        return;
    }
    QDialog::reject();
}

void TfrmSMTP::closeEvent(QCloseEvent* event)
{
    if (m_sender.isBusy()) {
        event->ignore();
        reject();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace cb
