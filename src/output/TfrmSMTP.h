#pragma once
// "Send Clip to Email Recipient": the recipient box with its history from
// "_emails", Send and Cancel, a progress bar and a one-panel status bar.
// Sending runs on SmtpSender's worker; the dialog stays responsive and
// Cancel stops a sending under way.
#include "output/SmtpSender.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace cb {

class Prompter;
struct Preferences;

inline constexpr char kMailAllDone[] = "All Done!";
inline constexpr char kMailUnreadableClip[] =
    "The clip's content could not be read, so it cannot be attached. Nothing was sent.";
inline constexpr char kMailUnableToConnect[] = "Unable to Connect";
inline constexpr char kMailNoTls[] =
    "The server offers no encrypted connection: nothing was sent, and the password was not used.";

class TfrmSMTP : public QDialog {
    Q_OBJECT
public:
    TfrmSMTP(const Preferences& prefs, Prompter& prompter, const QString& dataFolder,
             std::function<MailAttachment()> attachment, QWidget* parent = nullptr);
    ~TfrmSMTP() override;

    // Trust store and timeouts for the sending (tests).
    void setTransportOptions(const QString& caBundle, int connectTimeoutSec, int responseTimeoutSec);

    QComboBox* cboEmail() const { return m_cboEmail; }
    QPushButton* btnSend() const { return m_btnSend; }
    QPushButton* btnCancel() const { return m_btnCancel; }
    QProgressBar* progressBar() const { return m_pb; }
    QString statusText() const;
    bool isSending() const { return m_sender.isBusy(); }

    void btnSendClick();
    void btnCancelClick();

signals:
    void sendingFinished(cb::SmtpSender::Outcome outcome);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void setStatus(const QString& text);
    void loadHistory();
    void onFinished(SmtpSender::Outcome outcome);
    QString historyPath() const;

    const Preferences& m_prefs;
    Prompter& m_prompter;
    QString m_dataFolder;
    std::function<MailAttachment()> m_attachment;
    QString m_caBundle;
    int m_connectTimeout = 15, m_responseTimeout = 30;

    QLabel* m_label = nullptr;
    QComboBox* m_cboEmail = nullptr;
    QPushButton* m_btnSend = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QProgressBar* m_pb = nullptr;
    QStatusBar* m_status = nullptr;
    QLabel* m_statusLabel = nullptr;
    SmtpSender m_sender;
    bool m_closeWhenDone = false;
};

} // namespace cb
