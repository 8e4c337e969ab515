#include "output/MailParts.h"

#include "output/OutputFile.h"
#include "richtext/Rtf.h"
#include "store/ClipRows.h"
#include "store/ContentBuffers.h"
#include "store/PictureFormats.h"

#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <QUrl>

namespace cb {

std::optional<SmtpServer> parseSmtpServer(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    SmtpServer s;
    QString host = t;
    const qsizetype colon = t.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0 && !t.startsWith(QLatin1Char('['))) {
        bool ok = false;
        const int port = t.mid(colon + 1).toInt(&ok);
        if (!ok || port <= 0 || port > 65535)
            return std::nullopt;
        s.port = port;
        host = t.left(colon);
    }
    // A host name or address only: nothing that would change the URL we build.
    for (QChar c : host)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('_')))
            return std::nullopt;
    if (host.isEmpty())
        return std::nullopt;
    s.host = host;
    s.implicitTls = s.port == 465;
    return s;
}

bool isSafeAddress(const QString& address)
{
    if (address.isEmpty())
        return false;
    for (QChar c : address)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QLatin1Char('<') || c == QLatin1Char('>')
            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c.unicode() == 0x85)
            return false;
    return true;
}

std::optional<QStringList> parseRecipients(const QString& text, QString* error)
{
    QStringList out;
    for (const QString& part : text.split(QLatin1Char(','))) {
        // Only spaces and TABs are trimmed: a line break is never dropped silently.
        qsizetype b = 0, e = part.size();
        while (b < e && (part[b] == QLatin1Char(' ') || part[b] == QLatin1Char('\t')))
            ++b;
        while (e > b && (part[e - 1] == QLatin1Char(' ') || part[e - 1] == QLatin1Char('\t')))
            --e;
        const QString address = part.mid(b, e - b);
        if (address.isEmpty())
            continue;
        if (!isSafeAddress(address) || address.contains(QLatin1Char('\t'))) {
            if (error)
                *error = QStringLiteral("An e-mail address may not hold line breaks, control characters or "
                                        "angle brackets.");
            return std::nullopt;
        }
        out << address;
    }
    if (out.isEmpty()) {
        if (error)
            *error = QStringLiteral("Type the address to send the clip to.");
        return std::nullopt;
    }
    return out;
}

QStringList readRecipientHistory(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.removeAll(QString());
    return lines;
}

bool rememberRecipient(const QString& path, const QString& recipient)
{
    QByteArray existing;
    if (QFileInfo::exists(path)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        existing = f.readAll();
    }
    if (QString::fromUtf8(existing).contains(recipient))
        return true;
    if (!existing.isEmpty() && !existing.endsWith('\n'))
        existing += "\r\n";
    return writeOutputFile(path, existing + recipient.toUtf8() + "\r\n");
}

QString mailBodyText()
{
    return QStringLiteral("Cuttlebox Image Clip Attached ... \r\n\r\n"
                          "A clipping sent directly from Cuttlebox - THE clipboard extender "
                          "and web enabled information manager. Available from https://cuttlebox.org/\r\n\r\n");
}

MailAttachment clipAttachment(const ClipStore& store, qint64 clipId, const QString& type,
                              const QTextDocument* editorDoc)
{
    MailAttachment a;
    const QString t = type.trimmed();
    const QByteArray content = readClipBlob(store, clipId);
    if (t == QLatin1String("Bitmap")) {
        a.fileName = QStringLiteral("clip.bmp");
        a.mimeType = QStringLiteral("image/bmp");
        PictureBuffer picture;
        if (picture.loadBitmapContent(content))
            a.bytes = picture.toBmp();
        else if (const QImage img = QImage::fromData(content); !img.isNull())
            a.bytes = encodeBmp(img);
        return a;
    }
    if (t == QLatin1String("Metafile")) {
        a.fileName = QStringLiteral("clip.emf");
        a.mimeType = QStringLiteral("image/emf");
        if (isWellFormedEmf(content))
            a.bytes = content;
        return a;
    }
    if (t == QLatin1String("Drop Files")) {
        a.fileName = QStringLiteral("clip.txt");
        a.mimeType = QStringLiteral("text/plain; charset=utf-8");
        TextBuffer text;
        if (text.loadContent(content))
            a.bytes = crlfUtf8(dropFilesFromText(text.plainText()).join(QLatin1Char('\n')) + QLatin1Char('\n'));
        return a;
    }
    a.fileName = QStringLiteral("clip.rtf");
    a.mimeType = QStringLiteral("application/rtf");
    if (editorDoc) {
        a.bytes = rtf::write(*editorDoc);
    } else {
        TextBuffer text;
        text.setRich(true);
        if (text.loadContent(content))
            a.bytes = text.toRtf();
    }
    return a;
}

} // namespace cb
