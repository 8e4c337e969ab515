#pragma once
// The clipboard of a Wayland session through the data-control protocol, on
// a thread and connection of its own: every selection the compositor
// announces is read at once (the offered types, then the planned ones
// through pipes) and kept as a ClipboardSnapshot in order until the UI
// thread takes it, whatever the UI thread is doing. It also serves our own
// selection while we hold it, and keeps the compositor's window list (the
// window in front when a copy was made is part of its snapshot).
#include "platform/Desktop.h"
#include "platform/wayland/PipeReader.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct zwlr_data_control_manager_v1;
struct zwlr_data_control_device_v1;
struct zwlr_data_control_offer_v1;
struct zwlr_data_control_source_v1;

namespace cb::wayland {

class WaylandConnection;
class ForeignToplevels;

class DataControlWatcher {
public:
    struct Options {
        // Called on the watcher's thread after a snapshot was queued while
        // none was waiting.
        std::function<void()> ready;
        // Called on the watcher's thread when the connection is lost or the
        // compositor withdraws clipboard access.
        std::function<void()> lost;
        // The app id our own windows carry, and the one of ours in front
        // (read on the watcher's thread: keep it cheap and thread-safe).
        QString ownAppId;
        std::function<WindowId()> ownFocus;
        // Called on the constructing thread once the connection is up, before
        // its reading thread starts: what else sends on this connection is made here.
        std::function<void(WaylandConnection&)> beforeStart;
    };

    explicit DataControlWatcher(Options options);
    ~DataControlWatcher();
    DataControlWatcher(const DataControlWatcher&) = delete;
    DataControlWatcher& operator=(const DataControlWatcher&) = delete;

    // False when the compositor cannot be reached or offers no data-control.
    bool isRunning() const { return m_thread.joinable(); }
    ForeignToplevels& windows() { return *m_toplevels; }
    void flush();

    // What is read of each change from now on; an empty plan reads the
    // offered types only (the content is then read on demand).
    void setPlan(SnapshotPlan plan);
    bool hasPlan() const;
    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
    void setTimeout(int ms) { m_timeoutMs = ms; }
    void setTransferDeadline(int ms) { m_transferDeadlineMs = ms; }

    // Ends the thread after the change it is reading. Changes announced but
    // not yet read are kept as unreadable: a copy is never dropped silently.
    void stop();
    QList<ClipboardSnapshot> take();

    // The current selection as announced last (not our own), with its
    // offered types; reading one of them on demand, bounded in time.
    QStringList currentFormats() const;
    std::optional<QByteArray> readCurrent(const QString& mimeType);

    // Takes the selection with these formats (served from this thread).
    bool setSelection(const ClipboardFormats& formats);
    // True from setSelection until another client takes the selection.
    bool ownsSelection() const { return m_owning; }
    // The type that marks our own sources in every offer.
    static QString ownMarker();

private:
    struct Offer;
    struct Notice {
        std::shared_ptr<Offer> offer; // null: the selection was cleared
        WindowId foreground = 0;
        QString foregroundTitle;
        qint64 noticedNs = 0;
    };
    struct Source;
    friend struct DataControlEvents;

    void run();
    void snapshot(const Notice& notice);
    void queue(ClipboardSnapshot snap);
    void selectionAnnounced(zwlr_data_control_offer_v1* offer);
    void dropOffer(const std::shared_ptr<Offer>& offer);

    Options m_options;
    std::unique_ptr<WaylandConnection> m_conn;
    zwlr_data_control_manager_v1* m_manager = nullptr;
    zwlr_data_control_device_v1* m_device = nullptr;
    std::unique_ptr<ForeignToplevels> m_toplevels;
    int m_wakeFd = -1;

    // Watcher thread only.
    std::deque<Notice> m_backlog;
    QList<std::shared_ptr<Offer>> m_introduced; // data_offer seen, selection not yet
    quint64 m_sequence = 0;

    std::atomic<qint64> m_maxBytes{64ll * 1024 * 1024};
    std::atomic<int> m_timeoutMs{1000};
    std::atomic<int> m_transferDeadlineMs{4000};
    std::atomic<bool> m_stop{false};
    bool m_withdrawn = false; // the compositor ended our device (watcher thread)
    std::atomic<bool> m_owning{false};

    mutable std::mutex m_lock; // guards what follows
    SnapshotPlan m_plan;
    QList<ClipboardSnapshot> m_taken;
    bool m_announced = false;
    std::shared_ptr<Offer> m_current; // the newest selection announced
    QList<std::shared_ptr<Source>> m_sources;
    quint64 m_ownGeneration = 0;

    std::thread m_thread;
};

} // namespace cb::wayland
