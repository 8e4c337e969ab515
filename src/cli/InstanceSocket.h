#pragma once
// Where the running program listens, and the client's end of the
// connection: a Unix socket in $XDG_RUNTIME_DIR (else the temporary
// folder) whose name carries the user id. Plain POSIX calls, so a command
// needs no event loop and none of the toolkit's network module.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace cb::cli {

QString instanceSocketPath();
QString instanceLockPath();

class InstanceConnection {
public:
    enum class State { Connected, NotRunning, OtherUser };

    InstanceConnection() = default;
    ~InstanceConnection();
    InstanceConnection(const InstanceConnection&) = delete;
    InstanceConnection& operator=(const InstanceConnection&) = delete;

    // Connects within timeoutMs. A socket that is there but owned by another
    // user (a planted socket in a shared temporary folder) is never used.
    State connect(const QString& path, int timeoutMs);
    // Sends all bytes within timeoutMs.
    bool send(const QByteArray& bytes, int timeoutMs);
    // The answer frame, or nullopt (with error() set) when it does not come
    // whole within timeoutMs or is not a JSON object.
    std::optional<QJsonObject> receive(int timeoutMs);
    QString error() const { return m_error; }
    void close();

private:
    int m_fd = -1;
    QString m_error;
};

} // namespace cb::cli
