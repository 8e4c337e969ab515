#pragma once
// One running copy per user. The first start holds a lock file and listens on
// a local socket (user-only); a later start connects, sends the activate
// message and ends. A lock or socket left by a crashed copy does not count.
#include <QLockFile>
#include <QObject>
#include <QString>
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
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the running copy (lock held).
    bool claim();
    // Starts listening for activate messages; call after claim().
    bool listen();

    // Sends the activate message to the running copy. Bounded by timeoutMs in
    // total, also when that copy is busy or hung. Needs no QCoreApplication.
    static bool notifyRunningInstance(int timeoutMs = 700);

signals:
    void activationRequested();

private:
    void onNewConnection();

    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};

} // namespace cb
