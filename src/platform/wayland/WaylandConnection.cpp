#include "platform/wayland/WaylandConnection.h"

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <poll.h>

namespace cb::wayland {

WaylandConnection::~WaylandConnection()
{
    close();
}

void WaylandConnection::onGlobal(void* data, wl_registry*, quint32 name, const char* interface, quint32 version)
{
    static_cast<WaylandConnection*>(data)->m_globals.append({name, QByteArray(interface), version});
}

void WaylandConnection::onGlobalRemove(void* data, wl_registry*, quint32 name)
{
    auto& globals = static_cast<WaylandConnection*>(data)->m_globals;
    globals.removeIf([name](const Global& g) { return g.name == name; });
}

bool WaylandConnection::open()
{
    close();
    m_display = wl_display_connect(nullptr);
    if (!m_display)
        return false;
    static const wl_registry_listener listener{&WaylandConnection::onGlobal, &WaylandConnection::onGlobalRemove};
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &listener, this);
    if (wl_display_roundtrip(m_display) < 0) {
        close();
        return false;
    }
    return true;
}

void WaylandConnection::close()
{
    if (!m_display)
        return;
    if (m_seat)
        wl_seat_destroy(m_seat);
    if (m_registry)
        wl_registry_destroy(m_registry);
    wl_display_flush(m_display);
    wl_display_disconnect(m_display);
    m_display = nullptr;
    m_registry = nullptr;
    m_seat = nullptr;
    m_globals.clear();
}

int WaylandConnection::fd() const
{
    return m_display ? wl_display_get_fd(m_display) : -1;
}

int WaylandConnection::globalVersion(const char* interface) const
{
    for (const Global& g : m_globals)
        if (g.interface == interface)
            return int(g.version);
    return 0;
}

void* WaylandConnection::bind(const wl_interface* interface, int minVersion, int maxVersion)
{
    if (!m_registry)
        return nullptr;
    for (const Global& g : std::as_const(m_globals)) {
        if (g.interface != interface->name || int(g.version) < minVersion)
            continue;
        const quint32 version = quint32(std::min<int>(int(g.version), std::min(maxVersion, interface->version)));
        return wl_registry_bind(m_registry, g.name, interface, version);
    }
    return nullptr;
}

wl_seat* WaylandConnection::seat()
{
    if (!m_seat)
        m_seat = static_cast<wl_seat*>(bind(&wl_seat_interface, 1, 1));
    return m_seat;
}

bool WaylandConnection::flush()
{
    if (!m_display)
        return false;
    while (wl_display_flush(m_display) < 0) {
        if (errno != EAGAIN)
            return false;
        pollfd p{wl_display_get_fd(m_display), POLLOUT, 0};
        if (::poll(&p, 1, 1000) <= 0)
            return false;
    }
    return true;
}

bool WaylandConnection::roundtrip()
{
    return m_display && wl_display_roundtrip(m_display) >= 0;
}

bool WaylandConnection::dispatchPending()
{
    if (!m_display)
        return false;
    while (wl_display_prepare_read(m_display) != 0)
        if (wl_display_dispatch_pending(m_display) < 0)
            return false;
    if (!flush()) {
        wl_display_cancel_read(m_display);
        return false;
    }
    pollfd p{wl_display_get_fd(m_display), POLLIN, 0};
    if (::poll(&p, 1, 0) > 0) {
        if (wl_display_read_events(m_display) < 0)
            return false;
    } else {
        wl_display_cancel_read(m_display);
    }
    return wl_display_dispatch_pending(m_display) >= 0;
}

int WaylandConnection::error() const
{
    return m_display ? wl_display_get_error(m_display) : 0;
}

} // namespace cb::wayland
