#pragma once
// Watches the CLIPBOARD selection on a thread and connection of its own and
// reads every change the moment it is announced, whatever the UI thread is
// doing: the selection keeps no history, so a change is readable only until
// the next one. Each change becomes a ClipboardSnapshot, kept in order until
// the UI thread takes it.
#include "platform/Desktop.h"

#include <QByteArray>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

union _XEvent;

namespace cb::x11 {

class X11Connection;
class X11ClipboardReader;

class X11SelectionWatcher {
public:
    struct Options {
        QByteArray displayName;
        // Windows of our own X client (the Qt connection's resource ids):
        // owning the selection through one of them is our own write.
        quint32 ownIdBase = 0;
        quint32 ownIdMask = 0;
        int timeoutMs = 1000;
        SnapshotPlan plan;
        // Called on the watcher's thread after a snapshot was queued while
        // none was waiting.
        std::function<void()> ready;
    };

    explicit X11SelectionWatcher(Options options);
    ~X11SelectionWatcher();
    X11SelectionWatcher(const X11SelectionWatcher&) = delete;
    X11SelectionWatcher& operator=(const X11SelectionWatcher&) = delete;

    // False when the display or the XFixes extension is missing.
    bool isRunning() const { return m_thread.joinable(); }
    // Taken up from the next change on.
    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
    void setTimeout(int ms) { m_timeoutMs = ms; }
    void setTransferDeadline(int ms) { m_transferDeadlineMs = ms; }
    // Ends the thread after the change it is reading. Changes announced but
    // not yet read are kept as unreadable: a copy is never dropped silently.
    void stop();
    // The first half of stop(), without waiting for the thread.
    void requestStop();
    // The snapshots taken since the last call, oldest first.
    QList<ClipboardSnapshot> take();

private:
    struct Backlog;
    void run();
    void snapshot(const _XEvent& ev);
    // time: the change's own (the owner refuses it once it holds a later
    // one). Returns the reader's place when the last answer arrived.
    quint64 read(unsigned long time, ClipboardSnapshot& snap);
    ClipboardSnapshot noticed(const _XEvent& ev);
    void queue(ClipboardSnapshot snap);

    Options m_options;
    std::unique_ptr<X11Connection> m_conn;
    std::unique_ptr<X11ClipboardReader> m_reader;
    // Notices that arrived while a change was read, oldest first.
    std::unique_ptr<Backlog> m_backlog;
    int m_fixesEventBase = 0;
    int m_wakeFd = -1;
    std::atomic<qint64> m_maxBytes{64ll * 1024 * 1024};
    std::atomic<int> m_timeoutMs{1000};
    std::atomic<int> m_transferDeadlineMs{4000};
    std::atomic<bool> m_stop{false};
    quint64 m_sequence = 0;

    std::mutex m_lock;
    QList<ClipboardSnapshot> m_taken;
    bool m_announced = false;
    std::thread m_thread;
};

} // namespace cb::x11
