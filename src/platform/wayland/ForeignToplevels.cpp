#include "platform/wayland/ForeignToplevels.h"

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <algorithm>

namespace cb::wayland {

struct ToplevelHandleEvents {
    static ForeignToplevels::Entry* entry(void* data, zwlr_foreign_toplevel_handle_v1* h)
    {
        return static_cast<ForeignToplevels*>(data)->entryOf(h);
    }
    static void title(void* data, zwlr_foreign_toplevel_handle_v1* h, const char* title)
    {
        auto* self = static_cast<ForeignToplevels*>(data);
        std::lock_guard<std::mutex> lock(self->m_lock);
        if (auto* e = entry(data, h))
            e->pending.title = QString::fromUtf8(title);
    }
    static void appId(void* data, zwlr_foreign_toplevel_handle_v1* h, const char* appId)
    {
        auto* self = static_cast<ForeignToplevels*>(data);
        std::lock_guard<std::mutex> lock(self->m_lock);
        if (auto* e = entry(data, h))
            e->pending.appId = QString::fromUtf8(appId);
    }
    static void outputEnter(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
    static void outputLeave(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
    static void state(void* data, zwlr_foreign_toplevel_handle_v1* h, wl_array* states)
    {
        auto* self = static_cast<ForeignToplevels*>(data);
        std::lock_guard<std::mutex> lock(self->m_lock);
        auto* e = entry(data, h);
        if (!e)
            return;
        e->pending.activated = false;
        e->pending.minimized = false;
        const auto* begin = static_cast<const quint32*>(states->data);
        for (size_t i = 0; i < states->size / sizeof(quint32); ++i) {
            if (begin[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED)
                e->pending.activated = true;
            else if (begin[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MINIMIZED)
                e->pending.minimized = true;
        }
    }
    static void done(void* data, zwlr_foreign_toplevel_handle_v1* h)
    {
        auto* self = static_cast<ForeignToplevels*>(data);
        std::lock_guard<std::mutex> lock(self->m_lock);
        auto* e = entry(data, h);
        if (!e)
            return;
        if (e->pending.activated && !e->done.activated)
            e->activatedAt = ++self->m_activations;
        e->done = e->pending;
    }
    static void closed(void* data, zwlr_foreign_toplevel_handle_v1* h)
    {
        auto* self = static_cast<ForeignToplevels*>(data);
        std::lock_guard<std::mutex> lock(self->m_lock);
        const WindowId id = self->m_ids.take(h);
        self->m_entries.remove(id);
        zwlr_foreign_toplevel_handle_v1_destroy(h);
    }
    static void parent(void* data, zwlr_foreign_toplevel_handle_v1* h, zwlr_foreign_toplevel_handle_v1* parent)
    {
        auto* self = static_cast<ForeignToplevels*>(data);
        std::lock_guard<std::mutex> lock(self->m_lock);
        if (auto* e = entry(data, h))
            e->pending.parent = parent ? self->m_ids.value(parent) : 0;
    }
};

namespace {
const zwlr_foreign_toplevel_handle_v1_listener kHandleListener{
    &ToplevelHandleEvents::title,       &ToplevelHandleEvents::appId, &ToplevelHandleEvents::outputEnter,
    &ToplevelHandleEvents::outputLeave, &ToplevelHandleEvents::state, &ToplevelHandleEvents::done,
    &ToplevelHandleEvents::closed,      &ToplevelHandleEvents::parent,
};
} // namespace

ForeignToplevels::ForeignToplevels(zwlr_foreign_toplevel_manager_v1* manager, wl_seat* seat)
    : m_manager(manager), m_seat(seat)
{
    static const zwlr_foreign_toplevel_manager_v1_listener listener{&ForeignToplevels::onToplevel,
                                                                    &ForeignToplevels::onFinished};
    if (m_manager)
        zwlr_foreign_toplevel_manager_v1_add_listener(m_manager, &listener, this);
}

ForeignToplevels::~ForeignToplevels()
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (const Entry& e : std::as_const(m_entries))
        zwlr_foreign_toplevel_handle_v1_destroy(e.handle);
    m_entries.clear();
    if (m_manager)
        zwlr_foreign_toplevel_manager_v1_destroy(m_manager);
}

void ForeignToplevels::onToplevel(void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle)
{
    auto* self = static_cast<ForeignToplevels*>(data);
    std::lock_guard<std::mutex> lock(self->m_lock);
    const WindowId id = self->m_nextId++;
    Entry e;
    e.handle = handle;
    e.pending.id = id;
    e.done.id = id;
    self->m_entries.insert(id, e);
    self->m_ids.insert(handle, id);
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kHandleListener, self);
}

void ForeignToplevels::onFinished(void* data, zwlr_foreign_toplevel_manager_v1*)
{
    auto* self = static_cast<ForeignToplevels*>(data);
    std::lock_guard<std::mutex> lock(self->m_lock);
    zwlr_foreign_toplevel_manager_v1_destroy(self->m_manager);
    self->m_manager = nullptr;
}

ForeignToplevels::Entry* ForeignToplevels::entryOf(zwlr_foreign_toplevel_handle_v1* handle)
{
    const auto it = m_ids.constFind(handle);
    if (it == m_ids.constEnd())
        return nullptr;
    auto e = m_entries.find(*it);
    return e == m_entries.end() ? nullptr : &*e;
}

QList<ForeignToplevels::Window> ForeignToplevels::windows() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    QList<const Entry*> order;
    for (const Entry& e : m_entries)
        if (!e.done.title.isNull() || !e.done.appId.isNull())
            order.append(&e);
    // The protocol has no stacking order: the active window, then the ones
    // activated most recently, then the rest newest first.
    std::sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) {
        if (a->done.activated != b->done.activated)
            return a->done.activated;
        if (a->activatedAt != b->activatedAt)
            return a->activatedAt > b->activatedAt;
        return a->done.id > b->done.id;
    });
    QList<Window> out;
    for (const Entry* e : order)
        out.append(e->done);
    return out;
}

std::optional<ForeignToplevels::Window> ForeignToplevels::window(WindowId id) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_entries.constFind(id);
    if (it == m_entries.constEnd())
        return std::nullopt;
    return it->done;
}

WindowId ForeignToplevels::activated() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    WindowId best = 0;
    quint64 when = 0;
    for (const Entry& e : m_entries)
        if (e.done.activated && (best == 0 || e.activatedAt >= when)) {
            best = e.done.id;
            when = e.activatedAt;
        }
    return best;
}

bool ForeignToplevels::activate(WindowId id)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_entries.constFind(id);
    if (it == m_entries.constEnd() || !m_seat)
        return false;
    if (it->done.minimized)
        zwlr_foreign_toplevel_handle_v1_unset_minimized(it->handle);
    zwlr_foreign_toplevel_handle_v1_activate(it->handle, m_seat);
    return true;
}

bool ForeignToplevels::setMinimized(WindowId id, bool minimized)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_entries.constFind(id);
    if (it == m_entries.constEnd())
        return false;
    if (minimized)
        zwlr_foreign_toplevel_handle_v1_set_minimized(it->handle);
    else
        zwlr_foreign_toplevel_handle_v1_unset_minimized(it->handle);
    return true;
}

} // namespace cb::wayland
