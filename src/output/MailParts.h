#pragma once
// The pieces of a clip sent by e-mail, without widgets or network: the
// server address, the recipient list, the recipient history file "_emails",
// the body and the attachment for each clip type.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class QTextDocument;

namespace cb {

class ClipStore;

struct SmtpServer {
    QString host;
    int port = 25;
    bool implicitTls = false; // port 465: TLS from the first byte
};
// "host" (port 25) or "host:port"; nullopt for an empty or unusable text.
std::optional<SmtpServer> parseSmtpServer(const QString& text);

// The comma-separated recipient text as addresses. An address with a line
// break or another control character (which could smuggle SMTP commands or
// headers) makes the whole list invalid; *error says why.
std::optional<QStringList> parseRecipients(const QString& text, QString* error = nullptr);
// The same test for the sender address.
bool isSafeAddress(const QString& address);

// "_emails": one address text per line, CR LF, UTF-8.
QStringList readRecipientHistory(const QString& path);
// Appends the recipient text unless the file's text already holds it
// anywhere. False when the file cannot be written.
bool rememberRecipient(const QString& path, const QString& recipient);

inline constexpr char kMailSubject[] = "Cuttlebox Clip";
QString mailBodyText();

struct MailAttachment {
    QString fileName; // "clip.rtf", "clip.txt", "clip.bmp", "clip.emf"
    QString mimeType;
    QByteArray bytes;
};
// The attachment for a clip: Text and RTF as "clip.rtf" (the editor's
// current content), Drop Files as "clip.txt" (one path a line), a bitmap as
// "clip.bmp" and a metafile as "clip.emf". Empty bytes when the content
// cannot be read.
MailAttachment clipAttachment(const ClipStore& store, qint64 clipId, const QString& type,
                              const QTextDocument* editorDoc);

} // namespace cb
