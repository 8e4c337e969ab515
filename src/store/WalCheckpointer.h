#pragma once
// Copies the write-ahead log back into the database file on a thread of its
// own. Left to the writing connection, that copy (and its disk flush) would
// run inside whichever commit crossed the threshold: a large picture would
// pay for it on every capture, and a fast series of copies would stall long
// enough to miss a change.
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

namespace cb {

class WalCheckpointer {
public:
    // Log size from which a copy is started (the engine's own default of
    // 1,000 pages of 4 KB).
    static constexpr int kThresholdBytes = 1000 * 4096;

    WalCheckpointer() = default;
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Watches the commits of db (a connection in WAL mode on path).
    void attach(sqlite3* db, const QString& path);
    // Waits for a copy under way to end and closes the thread's connection;
    // call before the writing connection closes, so that it is the last one
    // and can fold the log away.
    void stop();

    // Copies completed (for tests).
    int completedCheckpoints() const;

private:
    static int onCommit(void* self, sqlite3* db, const char* schema, int pages);
    // False when the thread could not open the file.
    bool request();
    void run();

    QString m_path;
    int m_thresholdPages = kThresholdBytes / 4096;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_pending = false;
    bool m_stopping = false;
    bool m_failed = false;
    int m_completed = 0;
};

} // namespace cb
