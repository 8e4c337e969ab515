#pragma once
// One running copy per user. The first start holds a lock file and listens on
// a local socket (user-only); a later start connects, sends the activate
// message and ends. A lock or socket left by a crashed copy does not count.
//
// The same socket carries the command line's requests (cli/CliProtocol.h):
// each connection is checked to come from this user, gets a bounded time to
// send one request, and is answered by the command handler.
#include <QJsonObject>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

namespace cb {

inline constexpr char kActivateMessage[] = "Cuttlebox_Activate_Message";

// Where the lock and socket live: $XDG_RUNTIME_DIR, else the temporary folder;
// the names carry the user id.
QString singleInstanceSocketPath();
QString singleInstanceLockPath();

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // A connection must deliver its whole request within this time.
    static constexpr int kRequestTimeoutMs = 5000;
    // At most this many connections at once; more are closed at once.
    static constexpr int kMaxConnections = 32;

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the running copy (lock held).
    bool claim();
    // Starts listening for activate messages; call after claim().
    bool listen();

    // Sends the activate message to the running copy. Bounded by timeoutMs in
    // total, also when that copy is busy or hung. Needs no QCoreApplication.
    static bool notifyRunningInstance(int timeoutMs = 700);

    // Answers a command request ({"v", "cmd", "args"}) with a protocol
    // answer. Without one every request is refused.
    using CommandHandler = std::function<QJsonObject(const QJsonObject& request)>;
    void setCommandHandler(CommandHandler handler) { m_handler = std::move(handler); }
    // The user whose clients are served (tests); this process's by default.
    void setAllowedUser(uint uid) { m_allowedUid = uid; }
    // Time a connection has to deliver its request (tests shorten it).
    void setRequestTimeout(int ms) { m_requestTimeoutMs = ms; }
    int openConnections() const { return m_connections; }

signals:
    void activationRequested();

private:
    void onNewConnection();
    QJsonObject answer(const QJsonObject& request);

    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    CommandHandler m_handler;
    uint m_allowedUid;
    int m_requestTimeoutMs = kRequestTimeoutMs;
    int m_connections = 0;
    friend class CommandConnection;
};

} // namespace cb
