#include "store/WalCheckpointer.h"

#include <QFile>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace cb {

WalCheckpointer::~WalCheckpointer()
{
    stop();
}

void WalCheckpointer::attach(sqlite3* db, const QString& path)
{
    m_path = path;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW
        && sqlite3_column_int(st, 0) > 0)
        m_thresholdPages = kThresholdBytes / sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    // Replaces the engine's own automatic checkpoint on this connection.
    sqlite3_wal_hook(db, &WalCheckpointer::onCommit, this);
}

int WalCheckpointer::onCommit(void* self, sqlite3* db, const char* schema, int pages)
{
    auto* me = static_cast<WalCheckpointer*>(self);
    if (pages < me->m_thresholdPages)
        return SQLITE_OK;
    if (!me->request()) // no thread to do it: copy here, as the engine would
        sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

bool WalCheckpointer::request()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_failed)
            return false;
        if (m_stopping)
            return true;
        m_pending = true;
        if (!m_thread.joinable())
            m_thread = std::thread(&WalCheckpointer::run, this);
    }
    m_wake.notify_one();
    return true;
}

void WalCheckpointer::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard lock(m_mutex);
    m_stopping = false;
    m_pending = false;
    m_failed = false;
}

int WalCheckpointer::completedCheckpoints() const
{
    std::lock_guard lock(m_mutex);
    return m_completed;
}

void WalCheckpointer::run()
{
    // Housekeeping: the thread that captures and paints goes first.
    setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);

    sqlite3* db = nullptr;
    const QByteArray name = QFile::encodeName(m_path);
    // A connection takes the file's logging mode only once it has read it;
    // before that a checkpoint quietly does nothing.
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK
        || sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The writing connection copies the log itself from now on.
        sqlite3_close_v2(db);
        std::lock_guard lock(m_mutex);
        m_failed = true;
        return;
    }
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_pending || m_stopping; });
            if (m_stopping)
                break;
            m_pending = false;
        }
        // Passive: never waits for the writer or a reader; what it cannot
        // copy now is copied on a later round. Once all is copied, the next
        // commit starts the log over from its beginning.
        int logFrames = -1, copiedFrames = -1;
        const int rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames);
        if (rc == SQLITE_OK && logFrames >= 0) {
            std::lock_guard lock(m_mutex);
            ++m_completed;
        }
    }
    sqlite3_close_v2(db);
}

} // namespace cb
