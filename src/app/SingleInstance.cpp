#include "app/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <unistd.h>

namespace cb {

namespace {

QString runtimeFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QFileInfo(xdg).isDir())
        return xdg;
    return QDir::tempPath();
}

QString baseName()
{
    return QStringLiteral("Cuttlebox_Single_Instance-%1").arg(::getuid());
}

} // namespace

QString singleInstanceSocketPath()
{
    return runtimeFolder() + QLatin1Char('/') + baseName();
}

QString singleInstanceLockPath()
{
    return runtimeFolder() + QLatin1Char('/') + baseName() + QStringLiteral(".lock");
}

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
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
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            const QByteArray data = socket->readAll();
            if (data.contains(kActivateMessage))
                emit activationRequested();
            socket->disconnectFromServer();
        });
    }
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
