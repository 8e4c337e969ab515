#include "cli/InstanceSocket.h"

#include "cli/CliProtocol.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace cb::cli {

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

bool waitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    while (true) {
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, int(qMax<qint64>(0, deadline.remainingTime())));
        if (r > 0)
            return true;
        if (r == 0 || errno != EINTR)
            return false;
    }
}

} // namespace

QString instanceSocketPath()
{
    return runtimeFolder() + QLatin1Char('/') + baseName();
}

QString instanceLockPath()
{
    return instanceSocketPath() + QStringLiteral(".lock");
}

InstanceConnection::~InstanceConnection()
{
    close();
}

void InstanceConnection::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

InstanceConnection::State InstanceConnection::connect(const QString& path, int timeoutMs)
{
    close();
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (native.size() >= qsizetype(sizeof(addr.sun_path))) {
        m_error = QStringLiteral("the socket path is too long");
        return State::NotRunning;
    }
    std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return State::NotRunning;
    }
    QDeadlineTimer deadline(timeoutMs);
    while (::connect(m_fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        // A full backlog: the program is there but busy; try again shortly.
        if ((errno == EAGAIN || errno == EINTR) && !deadline.hasExpired()) {
            ::usleep(5000);
            continue;
        }
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        close();
        return State::NotRunning;
    }
    ucred peer{};
    socklen_t len = sizeof peer;
    if (::getsockopt(m_fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != ::getuid()) {
        m_error = QStringLiteral("the socket %1 belongs to another user").arg(path);
        close();
        return State::OtherUser;
    }
    return State::Connected;
}

bool InstanceConnection::send(const QByteArray& bytes, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    qsizetype done = 0;
    while (m_fd >= 0 && done < bytes.size()) {
        const ssize_t n = ::send(m_fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR) && waitFor(m_fd, POLLOUT, deadline))
            continue;
        m_error = n < 0 && errno != EAGAIN ? QString::fromLocal8Bit(std::strerror(errno))
                                           : QStringLiteral("the program did not take the request in time");
        return false;
    }
    return m_fd >= 0;
}

std::optional<QJsonObject> InstanceConnection::receive(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    FrameReader reader(kMaxAnswerBytes);
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    while (m_fd >= 0) {
        if (auto message = reader.next())
            return message;
        if (reader.failed()) {
            m_error = reader.error();
            return std::nullopt;
        }
        // Large answers: read the rest of the announced frame in one go.
        const qint64 want = reader.announced() + 4 - reader.buffered();
        if (want > chunk.size())
            chunk.resize(qMin<qint64>(want, 16 * 1024 * 1024));
        const ssize_t n = ::recv(m_fd, chunk.data(), size_t(chunk.size()), 0);
        if (n > 0) {
            reader.append(QByteArray(chunk.constData(), n));
            continue;
        }
        if (n == 0) {
            m_error = QStringLiteral("the program closed the connection without an answer");
            return std::nullopt;
        }
        if ((errno == EAGAIN || errno == EINTR) && waitFor(m_fd, POLLIN, deadline))
            continue;
        m_error = errno == EAGAIN ? QStringLiteral("the program did not answer in time")
                                  : QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace cb::cli
