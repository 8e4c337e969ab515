#pragma once
// The compositor's list of windows (wlr foreign-toplevel): title, app id,
// state, parent, and requests to activate or minimize one. Events are
// handled on the thread that drives the connection; the queries may come
// from any thread and read a consistent copy.
#include "platform/Desktop.h"

#include <QHash>
#include <mutex>

struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;
struct wl_seat;

namespace cb::wayland {

class ForeignToplevels {
public:
    // manager may be null (compositor without the protocol): everything is empty.
    ForeignToplevels(zwlr_foreign_toplevel_manager_v1* manager, wl_seat* seat);
    ~ForeignToplevels();
    ForeignToplevels(const ForeignToplevels&) = delete;
    ForeignToplevels& operator=(const ForeignToplevels&) = delete;

    bool isAvailable() const { return m_manager != nullptr; }

    struct Window {
        WindowId id = 0;
        QString title;
        QString appId;
        bool activated = false;
        bool minimized = false;
        WindowId parent = 0;
    };
    // Front to back as far as the protocol tells: the active window first,
    // then the others newest first.
    QList<Window> windows() const;
    std::optional<Window> window(WindowId id) const;
    // The activated window, 0 when none is.
    WindowId activated() const;

    // Requests (sent on the caller's thread; the caller flushes).
    bool activate(WindowId id);
    bool setMinimized(WindowId id, bool minimized);

private:
    struct Entry {
        zwlr_foreign_toplevel_handle_v1* handle = nullptr;
        Window done;    // as of the last "done"
        Window pending; // collecting until the next "done"
        quint64 activatedAt = 0;
    };
    static void onToplevel(void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle);
    static void onFinished(void* data, zwlr_foreign_toplevel_manager_v1*);
    Entry* entryOf(zwlr_foreign_toplevel_handle_v1* handle);
    friend struct ToplevelHandleEvents;

    zwlr_foreign_toplevel_manager_v1* m_manager = nullptr;
    wl_seat* m_seat = nullptr;
    mutable std::mutex m_lock;
    QHash<WindowId, Entry> m_entries;
    QHash<zwlr_foreign_toplevel_handle_v1*, WindowId> m_ids;
    WindowId m_nextId = 1;
    quint64 m_activations = 0;
};

} // namespace cb::wayland
