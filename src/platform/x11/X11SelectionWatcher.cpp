#include "platform/x11/X11SelectionWatcher.h"

#include "platform/x11/X11ClipboardReader.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Windows.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <deque>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace cb::x11 {
namespace {

const QString kUsualText = QStringLiteral("UTF8_STRING");

qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

} // namespace

X11SelectionWatcher::X11SelectionWatcher(Options options)
    : m_options(std::move(options)), m_timeoutMs(m_options.timeoutMs)
{
    m_conn = std::make_unique<X11Connection>(m_options.displayName);
    if (!m_conn->isOpen())
        return;
    Display* dpy = m_conn->display();
    int errorBase = 0;
    if (!XFixesQueryExtension(dpy, &m_fixesEventBase, &errorBase))
        return;
    int major = 0, minor = 0;
    XFixesQueryVersion(dpy, &major, &minor);
    XFixesSelectSelectionInput(dpy, m_conn->root(), m_conn->atom("CLIPBOARD"),
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask
                                   | XFixesSelectionClientCloseNotifyMask);
    m_reader = std::make_unique<X11ClipboardReader>(*m_conn);
    XSync(dpy, False);
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0)
        return;
    // Names of the usual targets, so reading a change asks the server for
    // none of them.
    for (const char* name : {"TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS", "INCR", "UTF8_STRING",
                             "STRING", "TEXT", "COMPOUND_TEXT", "text/plain", "text/plain;charset=utf-8",
                             "text/html", "text/rtf", "application/rtf", "text/richtext", "image/png",
                             "image/bmp", "image/jpeg", "text/uri-list", "x-special/gnome-copied-files",
                             "text/x-moz-url-priv", "chromium/x-source-url", "x-kde-passwordManagerHint",
                             "_NET_ACTIVE_WINDOW", "_NET_SUPPORTING_WM_CHECK", "_NET_WM_NAME", "WM_NAME"})
        m_conn->atomName(m_conn->atom(name));
    m_thread = std::thread([this] { run(); });
}

X11SelectionWatcher::~X11SelectionWatcher()
{
    stop();
    m_reader.reset();
    m_conn.reset();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void X11SelectionWatcher::stop()
{
    m_stop = true;
    if (m_wakeFd >= 0) {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    }
    if (m_thread.joinable())
        m_thread.join();
}

QList<ClipboardSnapshot> X11SelectionWatcher::take()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_announced = false;
    return std::exchange(m_taken, {});
}

void X11SelectionWatcher::run()
{
    // A change must be read before the next one replaces it: ask to be
    // woken ahead of ordinary work where the system allows it (it does not
    // for most users; then the thread keeps the usual priority).
    setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), -10);
    Display* dpy = m_conn->display();
    // Notices that arrive while a change is being read wait here, in order.
    std::deque<XEvent> backlog;
    const int notifyType = m_fixesEventBase + XFixesSelectionNotify;
    m_reader->setOtherEventSink([&](const XEvent& ev) {
        if (ev.type == notifyType)
            backlog.push_back(ev);
    });
    while (!m_stop) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == notifyType)
                backlog.push_back(ev);
        }
        if (!backlog.empty()) {
            const XEvent ev = backlog.front();
            backlog.pop_front();
            snapshot(ev);
            continue;
        }
        pollfd fds[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        ::poll(fds, 2, -1);
    }
}

void X11SelectionWatcher::snapshot(const XEvent& event)
{
    const auto& ev = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
    ClipboardSnapshot snap;
    snap.noticedNs = monotonicNs();
    snap.sequence = ++m_sequence;
    const quint32 owner = quint32(ev.owner);
    if (owner != None && m_options.ownIdMask
        && (owner & ~m_options.ownIdMask) == (m_options.ownIdBase & ~m_options.ownIdMask)) {
        snap.ownWrite = true;
    } else if (owner != None) {
        m_reader->setMaxBytes(m_maxBytes);
        m_reader->setTransferDeadline(m_transferDeadlineMs);
        const int timeoutMs = m_timeoutMs;
        const unsigned long time = ev.selection_timestamp;
        // The targets and the usual text target are asked together, so the
        // owner answers both in one go; the window the copy was made in is
        // asked of the server meanwhile.
        const X11ClipboardReader::Request targetsAsked = m_reader->request(QStringLiteral("TARGETS"), time);
        const X11ClipboardReader::Request textAsked = m_reader->request(kUsualText, time);
        snap.foreground = activeWindow(*m_conn);
        snap.foregroundTitle = windowTitle(*m_conn, snap.foreground);
        m_conn->takeError();
        const std::optional<QStringList> targets = m_reader->receiveTargets(targetsAsked, timeoutMs);
        if (!targets) {
            snap.unreadable = true;
        } else {
            for (const QString& t : *targets)
                if (!isMetaTarget(t))
                    snap.formats.append(t);
            // Only what the owner offers (some answer any target with their one content).
            if (snap.formats.contains(kUsualText)) {
                if (std::optional<QByteArray> text = m_reader->receiveData(textAsked, timeoutMs))
                    snap.data.insert(kUsualText, std::move(*text));
            }
            const QStringList wanted = m_options.plan ? m_options.plan(snap.formats) : QStringList();
            for (const QString& t : wanted) {
                if (!snap.formats.contains(t) || snap.data.contains(t))
                    continue;
                if (m_reader->timedOut())
                    break; // an owner that did not answer is not asked again
                std::optional<QByteArray> data = m_reader->data(t, timeoutMs, time);
                if (data) {
                    snap.data.insert(t, std::move(*data));
                    continue;
                }
                snap.unreadable = true;
            }
        }
    }
    bool announce = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_taken.append(std::move(snap));
        announce = !std::exchange(m_announced, true);
    }
    if (announce && m_options.ready)
        m_options.ready();
}

} // namespace cb::x11
