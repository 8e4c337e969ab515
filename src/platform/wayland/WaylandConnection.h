#pragma once
// One client connection to the compositor with the globals it announced.
// Every object made on it belongs to the thread that drives it.
#include <QByteArray>
#include <QList>

struct wl_display;
struct wl_registry;
struct wl_interface;
struct wl_seat;

namespace cb::wayland {

class WaylandConnection {
public:
    WaylandConnection() = default;
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    // Connects to WAYLAND_DISPLAY and reads the globals (one round trip).
    bool open();
    void close();
    bool isOpen() const { return m_display != nullptr; }
    wl_display* display() const { return m_display; }
    int fd() const;

    // Version the compositor offers of the interface, 0 when it does not.
    int globalVersion(const char* interface) const;
    // Binds the first global of the interface at min(offered, maxVersion);
    // nullptr when it is missing or older than minVersion.
    void* bind(const wl_interface* interface, int minVersion, int maxVersion);
    // The first seat (bound on first use).
    wl_seat* seat();

    // Sends what is queued; false when the connection is gone.
    bool flush();
    // Sends, waits for the compositor to have handled everything sent and
    // dispatches what came back. False when the connection is gone.
    bool roundtrip();
    // Reads what arrived without waiting and dispatches it. False when the
    // connection is gone.
    bool dispatchPending();
    // The protocol error that ended the connection, 0 for none.
    int error() const;

private:
    struct Global {
        quint32 name = 0;
        QByteArray interface;
        quint32 version = 0;
    };
    static void onGlobal(void* data, wl_registry* registry, quint32 name, const char* interface, quint32 version);
    static void onGlobalRemove(void* data, wl_registry* registry, quint32 name);

    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_seat* m_seat = nullptr;
    QList<Global> m_globals;
};

} // namespace cb::wayland
