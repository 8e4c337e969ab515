#include "platform/wayland/DataControlWatcher.h"

#include "platform/wayland/ForeignToplevels.h"
#include "platform/wayland/WaylandConnection.h"

#include "wlr-data-control-unstable-v1-client-protocol.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <QDeadlineTimer>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace cb::wayland {
namespace {

qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Writes one format to a reader, on a thread of its own so that a slow or
// stuck reader holds up nobody; it gives up after 5 s without progress.
void serve(int fd, QByteArray bytes)
{
    std::thread([fd, bytes = std::move(bytes)] {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0) {
                done += n;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN)
                break; // the reader went away
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 5000) <= 0 || (p.revents & (POLLERR | POLLHUP)))
                break;
        }
        ::close(fd);
    }).detach();
}

} // namespace

struct DataControlWatcher::Offer {
    zwlr_data_control_offer_v1* proxy = nullptr;
    QStringList types;
    ~Offer()
    {
        if (proxy)
            zwlr_data_control_offer_v1_destroy(proxy);
    }
};

struct DataControlWatcher::Source {
    zwlr_data_control_source_v1* proxy = nullptr;
    ClipboardFormats formats;
    quint64 generation = 0;
};

QString DataControlWatcher::ownMarker()
{
    static const QString marker = QStringLiteral("application/x-cuttlebox-source-%1").arg(::getpid());
    return marker;
}

struct DataControlEvents {
    static DataControlWatcher* self(void* data) { return static_cast<DataControlWatcher*>(data); }

    // --- offers
    static void offerType(void* data, zwlr_data_control_offer_v1* proxy, const char* type)
    {
        for (const auto& o : std::as_const(self(data)->m_introduced))
            if (o->proxy == proxy) {
                // A client offering types without end gets the first 10,000.
                if (o->types.size() < 10000)
                    o->types.append(QString::fromUtf8(type));
                return;
            }
    }

    // --- device
    static void dataOffer(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* proxy)
    {
        static const zwlr_data_control_offer_v1_listener listener{&DataControlEvents::offerType};
        auto offer = std::make_shared<DataControlWatcher::Offer>();
        offer->proxy = proxy;
        zwlr_data_control_offer_v1_add_listener(proxy, &listener, data);
        self(data)->m_introduced.append(std::move(offer));
    }
    static void selection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* proxy)
    {
        self(data)->selectionAnnounced(proxy);
    }
    static void finished(void* data, zwlr_data_control_device_v1*)
    {
        // The seat or the global is gone: nothing more will be announced.
        self(data)->m_withdrawn = true;
    }
    static void primarySelection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* proxy)
    {
        // Not captured here: let the offer go.
        auto& introduced = self(data)->m_introduced;
        introduced.removeIf([proxy](const auto& o) { return o->proxy == proxy; });
    }

    // --- our sources
    static void send(void* data, zwlr_data_control_source_v1* proxy, const char* type, int32_t fd)
    {
        DataControlWatcher* w = self(data);
        QByteArray bytes;
        bool found = false;
        {
            std::lock_guard<std::mutex> lock(w->m_lock);
            for (const auto& s : std::as_const(w->m_sources)) {
                if (s->proxy != proxy)
                    continue;
                const QString wanted = QString::fromUtf8(type);
                if (wanted == DataControlWatcher::ownMarker()) {
                    bytes = "1";
                    found = true;
                }
                for (const auto& f : std::as_const(s->formats))
                    if (!found && f.first == wanted) {
                        bytes = f.second;
                        found = true;
                    }
                break;
            }
        }
        if (found)
            serve(fd, std::move(bytes));
        else
            ::close(fd);
    }
    static void cancelled(void* data, zwlr_data_control_source_v1* proxy)
    {
        DataControlWatcher* w = self(data);
        std::lock_guard<std::mutex> lock(w->m_lock);
        for (qsizetype i = 0; i < w->m_sources.size(); ++i) {
            if (w->m_sources[i]->proxy != proxy)
                continue;
            if (w->m_sources[i]->generation == w->m_ownGeneration)
                w->m_owning = false;
            w->m_sources.removeAt(i);
            break;
        }
        zwlr_data_control_source_v1_destroy(proxy);
    }
};

DataControlWatcher::DataControlWatcher(Options options) : m_options(std::move(options))
{
    m_conn = std::make_unique<WaylandConnection>();
    if (!m_conn->open())
        return;
    m_manager = static_cast<zwlr_data_control_manager_v1*>(
        m_conn->bind(&zwlr_data_control_manager_v1_interface, 1, 2));
    auto* toplevelManager = static_cast<zwlr_foreign_toplevel_manager_v1*>(
        m_conn->bind(&zwlr_foreign_toplevel_manager_v1_interface, 1, 3));
    m_toplevels = std::make_unique<ForeignToplevels>(toplevelManager, m_conn->seat());
    if (!m_manager || !m_conn->seat())
        return;
    m_device = zwlr_data_control_manager_v1_get_data_device(m_manager, m_conn->seat());
    static const zwlr_data_control_device_v1_listener deviceListener{
        &DataControlEvents::dataOffer, &DataControlEvents::selection, &DataControlEvents::finished,
        &DataControlEvents::primarySelection};
    zwlr_data_control_device_v1_add_listener(m_device, &deviceListener, this);
    // The selection as it stands and the windows that are open arrive now;
    // the selection already there is no change of ours to capture.
    if (!m_conn->roundtrip() || !m_conn->roundtrip())
        return;
    m_backlog.clear();
    if (m_options.beforeStart)
        m_options.beforeStart(*m_conn);
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0)
        return;
    m_thread = std::thread([this] { run(); });
}

DataControlWatcher::~DataControlWatcher()
{
    stop();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (const auto& s : std::as_const(m_sources))
            zwlr_data_control_source_v1_destroy(s->proxy);
        m_sources.clear();
        m_current.reset();
    }
    m_backlog.clear();
    m_introduced.clear();
    if (m_device)
        zwlr_data_control_device_v1_destroy(m_device);
    if (m_manager)
        zwlr_data_control_manager_v1_destroy(m_manager);
    m_toplevels.reset();
    m_conn.reset();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void DataControlWatcher::flush()
{
    if (m_conn)
        m_conn->flush();
}

void DataControlWatcher::setPlan(SnapshotPlan plan)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_plan = std::move(plan);
}

bool DataControlWatcher::hasPlan() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return bool(m_plan);
}

void DataControlWatcher::stop()
{
    m_stop = true;
    if (m_wakeFd >= 0) {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    }
    if (m_thread.joinable())
        m_thread.join();
}

QList<ClipboardSnapshot> DataControlWatcher::take()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_announced = false;
    return std::exchange(m_taken, {});
}

void DataControlWatcher::queue(ClipboardSnapshot snap)
{
    bool announce = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_taken.append(std::move(snap));
        announce = !std::exchange(m_announced, true);
    }
    if (announce && m_options.ready)
        m_options.ready();
}

void DataControlWatcher::selectionAnnounced(zwlr_data_control_offer_v1* proxy)
{
    Notice n;
    n.noticedNs = monotonicNs();
    if (proxy) {
        for (qsizetype i = 0; i < m_introduced.size(); ++i)
            if (m_introduced[i]->proxy == proxy) {
                n.offer = m_introduced.takeAt(i);
                break;
            }
    }
    // Offers introduced but never made the selection are dropped.
    m_introduced.clear();
    // The window in front as it stands at this point of the compositor's
    // account, which runs in one order with the selection.
    n.foreground = m_toplevels->activated();
    if (const auto w = m_toplevels->window(n.foreground)) {
        n.foregroundTitle = w->title;
        if (!m_options.ownAppId.isEmpty() && w->appId == m_options.ownAppId && m_options.ownFocus)
            if (const WindowId own = m_options.ownFocus())
                n.foreground = own;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_current = n.offer;
    }
    m_backlog.push_back(std::move(n));
}

void DataControlWatcher::run()
{
    setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), -10);
    wl_display* d = m_conn->display();
    bool lost = false;
    while (!m_stop && !m_withdrawn) {
        if (!m_backlog.empty()) {
            const Notice n = m_backlog.front();
            m_backlog.pop_front();
            snapshot(n);
            continue;
        }
        while (wl_display_prepare_read(d) != 0)
            if (wl_display_dispatch_pending(d) < 0) {
                lost = true;
                break;
            }
        if (lost)
            break;
        if (!m_conn->flush()) {
            wl_display_cancel_read(d);
            lost = true;
            break;
        }
        pollfd fds[2] = {{wl_display_get_fd(d), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        ::poll(fds, 2, -1);
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            if (wl_display_read_events(d) < 0) {
                lost = true;
                break;
            }
        } else {
            wl_display_cancel_read(d);
        }
        if (wl_display_dispatch_pending(d) < 0) {
            lost = true;
            break;
        }
    }
    if (!lost)
        m_conn->dispatchPending();
    // Changes announced before we stopped were made all the same: each one
    // is kept, as unread, so that it is counted rather than lost.
    while (!m_backlog.empty()) {
        const Notice n = m_backlog.front();
        m_backlog.pop_front();
        ClipboardSnapshot snap;
        snap.sequence = ++m_sequence;
        snap.noticedNs = n.noticedNs;
        snap.foreground = n.foreground;
        snap.foregroundTitle = n.foregroundTitle;
        snap.ownWrite = n.offer && n.offer->types.contains(ownMarker());
        snap.unreadable = n.offer && !snap.ownWrite;
        queue(std::move(snap));
    }
    if (lost || m_withdrawn) {
        m_owning = false;
        if (m_options.lost)
            m_options.lost();
    }
}

void DataControlWatcher::snapshot(const Notice& n)
{
    ClipboardSnapshot snap;
    snap.sequence = ++m_sequence;
    snap.noticedNs = n.noticedNs;
    snap.foreground = n.foreground;
    snap.foregroundTitle = n.foregroundTitle;
    if (!n.offer) {
        queue(std::move(snap));
        return;
    }
    if (n.offer->types.contains(ownMarker())) {
        snap.ownWrite = true;
        queue(std::move(snap));
        return;
    }
    snap.formats = n.offer->types;
    SnapshotPlan plan;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        plan = m_plan;
    }
    const QStringList wanted = plan ? plan(snap.formats) : QStringList();
    QList<PipeRead> reads;
    QStringList types;
    for (const QString& t : wanted) {
        if (!snap.formats.contains(t) || types.contains(t))
            continue;
        int p[2];
        if (::pipe2(p, O_CLOEXEC) != 0) {
            snap.unreadable = true;
            break;
        }
        zwlr_data_control_offer_v1_receive(n.offer->proxy, t.toUtf8().constData(), p[1]);
        ::close(p[1]);
        reads.append({p[0], std::nullopt});
        types.append(t);
    }
    if (!reads.isEmpty()) {
        m_conn->flush();
        PipeLimits limits;
        limits.maxBytes = m_maxBytes;
        limits.idleMs = m_timeoutMs;
        limits.deadlineMs = m_transferDeadlineMs;
        // Announcements that come meanwhile are taken in (and wait their turn).
        readPipes(reads, limits, m_conn->fd(), [this] { m_conn->dispatchPending(); });
    }
    bool empty = false;
    for (qsizetype i = 0; i < reads.size(); ++i) {
        if (!reads[i].result) {
            snap.unreadable = true;
            continue;
        }
        empty = empty || reads[i].result->isEmpty();
        snap.data.insert(types[i], std::move(*reads[i].result));
    }
    if (empty && !snap.unreadable) {
        // An owner replaced before it was asked answers with nothing: when a
        // later change has been announced, that nothing is no content. The
        // compositor may close our pipe before its announcement of the later
        // change has reached us; after a round trip it has.
        m_conn->roundtrip();
        if (!m_backlog.empty())
            snap.unreadable = true;
    }
    if (snap.unreadable)
        snap.data.clear();
    queue(std::move(snap));
}

QStringList DataControlWatcher::currentFormats() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_current || m_current->types.contains(ownMarker()))
        return {};
    return m_current->types;
}

std::optional<QByteArray> DataControlWatcher::readCurrent(const QString& mimeType)
{
    int p[2];
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_current || !m_current->types.contains(mimeType) || m_current->types.contains(ownMarker()))
            return std::nullopt;
        if (::pipe2(p, O_CLOEXEC) != 0)
            return std::nullopt;
        zwlr_data_control_offer_v1_receive(m_current->proxy, mimeType.toUtf8().constData(), p[1]);
    }
    ::close(p[1]);
    m_conn->flush();
    QList<PipeRead> reads{{p[0], std::nullopt}};
    PipeLimits limits;
    limits.maxBytes = m_maxBytes;
    limits.idleMs = m_timeoutMs;
    limits.deadlineMs = m_transferDeadlineMs;
    readPipes(reads, limits);
    return reads.first().result;
}

bool DataControlWatcher::setSelection(const ClipboardFormats& formats)
{
    if (!isRunning())
        return false;
    static const zwlr_data_control_source_v1_listener listener{&DataControlEvents::send,
                                                               &DataControlEvents::cancelled};
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto source = std::make_shared<Source>();
        source->proxy = zwlr_data_control_manager_v1_create_data_source(m_manager);
        source->formats = formats;
        source->generation = ++m_ownGeneration;
        zwlr_data_control_source_v1_add_listener(source->proxy, &listener, this);
        for (const auto& f : formats)
            zwlr_data_control_source_v1_offer(source->proxy, f.first.toUtf8().constData());
        zwlr_data_control_source_v1_offer(source->proxy, ownMarker().toUtf8().constData());
        zwlr_data_control_device_v1_set_selection(m_device, source->proxy);
        m_sources.append(std::move(source));
        m_owning = true;
    }
    return m_conn->flush();
}

} // namespace cb::wayland
