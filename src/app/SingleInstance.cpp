#include "app/SingleInstance.h"

#include "app/CommandConnection.h"
#include "cli/InstanceSocket.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <unistd.h>

namespace cb {

QString singleInstanceSocketPath()
{
    return cli::instanceSocketPath();
}

QString singleInstanceLockPath()
{
    return cli::instanceLockPath();
}

SingleInstance::SingleInstance(QObject* parent) : QObject(parent), m_allowedUid(::getuid()) {}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
    // While this object is still whole: they count themselves out.
    qDeleteAll(findChildren<CommandConnection*>(Qt::FindDirectChildrenOnly));
}

bool SingleInstance::claim()
{
    m_lock = std::make_unique<QLockFile>(singleInstanceLockPath());
    // Never stale by age: a long-running copy keeps its lock. A lock whose
    // process is gone is taken over by tryLock.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    m_lock.reset();
    return false;
}

bool SingleInstance::listen()
{
    const QString path = singleInstanceSocketPath();
    // A socket file left by a crashed copy would make listen() fail.
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return m_server->listen(path);
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (m_connections >= kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        new CommandConnection(*this, socket);
    }
}

QJsonObject SingleInstance::answer(const QJsonObject& request)
{
    if (request.value(QStringLiteral("v")).toInt() != cli::kProtocolVersion)
        return cli::answerError(cli::Usage, QStringLiteral("this program speaks version %1 of the command protocol")
                                                .arg(cli::kProtocolVersion));
    if (!m_handler)
        return cli::answerError(cli::NotRunning, QStringLiteral("Cuttlebox is still starting"));
    return m_handler(request);
}

bool SingleInstance::notifyRunningInstance(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The running copy may hold the lock a moment before it listens: retry
    // until the deadline.
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(singleInstanceSocketPath());
        if (socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime())))) {
            socket.write(kActivateMessage);
            socket.write("\n");
            const bool sent = socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime())));
            socket.disconnectFromServer();
            return sent;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
}

} // namespace cb
