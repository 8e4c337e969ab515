#include "cli/CliProtocol.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QtEndian>

namespace cb::cli {

QByteArray encodeFrame(const QJsonObject& message)
{
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(body.size()), frame.data());
    frame.append(body);
    return frame;
}

qint64 FrameReader::announced() const
{
    if (m_buffer.size() < 4)
        return 0;
    return qFromBigEndian<quint32>(m_buffer.constData());
}

std::optional<QJsonObject> FrameReader::next()
{
    if (failed() || m_buffer.size() < 4)
        return std::nullopt;
    const qint64 length = announced();
    if (length > m_max) {
        m_error = QStringLiteral("the message is larger than %1 bytes").arg(m_max);
        return std::nullopt;
    }
    if (m_buffer.size() - 4 < length)
        return std::nullopt;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(m_buffer.mid(4, length), &parseError);
    m_buffer.remove(0, 4 + length);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        m_error = QStringLiteral("the message is not a JSON object");
        return std::nullopt;
    }
    return doc.object();
}

QJsonObject request(const QString& command, const QJsonObject& args)
{
    return QJsonObject{{QStringLiteral("v"), kProtocolVersion},
                       {QStringLiteral("cmd"), command},
                       {QStringLiteral("args"), args}};
}

QJsonObject answerOk(QJsonObject fields)
{
    fields.insert(QStringLiteral("v"), kProtocolVersion);
    fields.insert(QStringLiteral("ok"), true);
    fields.insert(QStringLiteral("code"), int(Done));
    return fields;
}

QJsonObject answerError(ExitCode code, const QString& message)
{
    return QJsonObject{{QStringLiteral("v"), kProtocolVersion},
                       {QStringLiteral("ok"), false},
                       {QStringLiteral("code"), int(code)},
                       {QStringLiteral("error"), message}};
}

} // namespace cb::cli
