#include "app/CommandConnection.h"

#include "app/SingleInstance.h"

#include <QLocalSocket>
#include <QPointer>

#include <sys/socket.h>

namespace cb {

namespace {

// After the answer: time for the client to read it before the connection is cut.
constexpr int kReplyTimeoutMs = 30000;

bool peerIs(QLocalSocket* socket, uint uid)
{
    ucred peer{};
    socklen_t len = sizeof peer;
    return ::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &len) == 0 &&
           peer.uid == uid;
}

} // namespace

CommandConnection::CommandConnection(SingleInstance& owner, QLocalSocket* socket)
    : QObject(&owner), m_owner(owner), m_socket(socket), m_reader(cli::kMaxRequestBytes)
{
    ++m_owner.m_connections;
    m_socket->setParent(this);
    connect(m_socket, &QLocalSocket::disconnected, this, &QObject::deleteLater);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &CommandConnection::drop);
    if (!peerIs(m_socket, m_owner.m_allowedUid)) {
        m_framed = true;
        reply(cli::answerError(cli::Refused, QStringLiteral("refused: Cuttlebox serves its own user only")));
        return;
    }
    m_deadline.start(m_owner.m_requestTimeoutMs);
    connect(m_socket, &QLocalSocket::readyRead, this, &CommandConnection::onReadyRead);
    if (m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &CommandConnection::onReadyRead, Qt::QueuedConnection);
}

CommandConnection::~CommandConnection()
{
    --m_owner.m_connections;
}

void CommandConnection::drop()
{
    m_socket->abort();
    deleteLater();
}

void CommandConnection::onReadyRead()
{
    if (m_answered) {
        m_socket->readAll(); // one request a connection
        return;
    }
    const QByteArray bytes = m_socket->readAll();
    if (!m_framed) {
        // The wake-up line of a plain second start, or the start of a frame.
        m_start.append(bytes);
        const QByteArray line(kActivateMessage);
        if (m_start.startsWith(line)) {
            m_answered = true;
            emit m_owner.activationRequested();
            m_socket->disconnectFromServer();
            return;
        }
        if (line.startsWith(m_start))
            return; // not all there yet
        m_framed = true;
        m_reader.append(m_start);
        m_start.clear();
    } else {
        m_reader.append(bytes);
    }
    const std::optional<QJsonObject> request = m_reader.next();
    if (m_reader.failed()) {
        reply(cli::answerError(cli::Usage, QStringLiteral("bad request: %1").arg(m_reader.error())));
        return;
    }
    if (!request)
        return;
    m_answered = true;
    m_deadline.stop();
    // The handler may run the event loop (a rule's comments prompt): this
    // connection may be gone when it returns.
    QPointer<CommandConnection> self(this);
    const QJsonObject answer = m_owner.answer(*request);
    if (self)
        reply(answer);
}

void CommandConnection::reply(const QJsonObject& answer)
{
    m_answered = true;
    if (m_socket->state() != QLocalSocket::ConnectedState) {
        deleteLater();
        return;
    }
    m_socket->write(cli::encodeFrame(answer));
    m_socket->disconnectFromServer(); // after the answer is written
    m_deadline.start(kReplyTimeoutMs);
}

} // namespace cb
