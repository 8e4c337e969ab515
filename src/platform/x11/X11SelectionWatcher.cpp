#include "platform/x11/X11SelectionWatcher.h"

#include "platform/x11/X11ClipboardReader.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Windows.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <algorithm>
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

struct X11SelectionWatcher::Backlog {
    struct Notice {
        XEvent event;
        quint64 place; // the reader's count of other events when it arrived
    };
    std::deque<Notice> notices;

    // A later change by this window was announced before the reader's place
    // `before`: from then on the window holds that change, so an answer
    // after it may carry the later content.
    bool laterChangeBy(Window owner, quint64 before) const
    {
        return std::any_of(notices.begin(), notices.end(), [&](const Notice& n) {
            return n.place <= before
                && reinterpret_cast<const XFixesSelectionNotifyEvent&>(n.event).owner == owner;
        });
    }
};

X11SelectionWatcher::X11SelectionWatcher(Options options)
    : m_options(std::move(options)), m_backlog(std::make_unique<Backlog>()), m_timeoutMs(m_options.timeoutMs)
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

void X11SelectionWatcher::requestStop()
{
    m_stop = true;
    if (m_wakeFd >= 0) {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    }
}

void X11SelectionWatcher::stop()
{
    requestStop();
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
    auto& backlog = m_backlog->notices;
    const int notifyType = m_fixesEventBase + XFixesSelectionNotify;
    m_reader->setOtherEventSink([&](const XEvent& ev) {
        if (ev.type == notifyType)
            backlog.push_back({ev, m_reader->otherEventsHanded()});
    });
    auto takeArrived = [&] {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == notifyType)
                backlog.push_back({ev, m_reader->otherEventsHanded()});
        }
    };
    while (!m_stop) {
        takeArrived();
        if (!backlog.empty()) {
            const XEvent ev = backlog.front().event;
            backlog.pop_front();
            snapshot(ev);
            continue;
        }
        pollfd fds[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        ::poll(fds, 2, -1);
    }
    // Changes the server announced before we stopped were made all the same:
    // each one is kept, as unread, so that it is counted rather than lost.
    XSync(dpy, False);
    takeArrived();
    while (!backlog.empty()) {
        const XEvent ev = backlog.front().event;
        backlog.pop_front();
        ClipboardSnapshot snap = noticed(ev);
        snap.unreadable = !snap.ownWrite && reinterpret_cast<const XFixesSelectionNotifyEvent&>(ev).owner != None;
        queue(std::move(snap));
    }
}

ClipboardSnapshot X11SelectionWatcher::noticed(const XEvent& event)
{
    const auto& ev = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
    ClipboardSnapshot snap;
    snap.noticedNs = monotonicNs();
    snap.sequence = ++m_sequence;
    const quint32 owner = quint32(ev.owner);
    snap.ownWrite = owner != None && m_options.ownIdMask
        && (owner & ~m_options.ownIdMask) == (m_options.ownIdBase & ~m_options.ownIdMask);
    return snap;
}

void X11SelectionWatcher::queue(ClipboardSnapshot snap)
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

void X11SelectionWatcher::snapshot(const XEvent& event)
{
    const auto& ev = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
    ClipboardSnapshot snap = noticed(event);
    if (!snap.ownWrite && ev.owner != None) {
        // Changed again before we got to it: the content is gone (an owner
        // that honours the time refuses; one that does not answers with the
        // later content, which would pass for a repeat of the next copy).
        if (m_backlog->laterChangeBy(ev.owner, m_reader->otherEventsHanded())) {
            snap.unreadable = true;
        } else {
            // A later change by the owner announced before one of its
            // answers came: that answer may hold the later change's content.
            const quint64 lastAnswer = read(ev.selection_timestamp, snap);
            if (m_backlog->laterChangeBy(ev.owner, lastAnswer))
                snap.unreadable = true;
        }
        if (snap.unreadable)
            snap.data.clear();
    }
    queue(std::move(snap));
}

quint64 X11SelectionWatcher::read(unsigned long time, ClipboardSnapshot& snap)
{
    quint64 lastAnswer = 0;
    auto answered = [&] { lastAnswer = std::max(lastAnswer, m_reader->otherEventsBeforeLastAnswer()); };
    m_reader->setMaxBytes(m_maxBytes);
    m_reader->setTransferDeadline(m_transferDeadlineMs);
    const int timeoutMs = m_timeoutMs;
    // The targets and the usual text target are asked together, so the
    // owner answers both in one go; the window the copy was made in is
    // asked of the server meanwhile.
    const X11ClipboardReader::Request targetsAsked = m_reader->request(QStringLiteral("TARGETS"), time);
    const X11ClipboardReader::Request textAsked = m_reader->request(kUsualText, time);
    snap.foreground = activeWindow(*m_conn);
    snap.foregroundTitle = windowTitle(*m_conn, snap.foreground);
    m_conn->takeError();
    const std::optional<QStringList> targets = m_reader->receiveTargets(targetsAsked, timeoutMs);
    answered();
    if (!targets) {
        snap.unreadable = true;
        return lastAnswer;
    }
    for (const QString& t : *targets)
        if (!isMetaTarget(t))
            snap.formats.append(t);
    // Only what the owner offers (some answer any target with their one
    // content). The answer to the text asked for on spec is taken all the
    // same before anything else is asked: such an owner, sending a large
    // content in pieces, answers nothing else until it has sent them all.
    if (snap.formats.contains(kUsualText)) {
        std::optional<QByteArray> text = m_reader->receiveData(textAsked, timeoutMs);
        answered();
        if (text)
            snap.data.insert(kUsualText, std::move(*text));
    } else {
        m_reader->discard(textAsked, timeoutMs);
    }
    const QStringList wanted = m_options.plan ? m_options.plan(snap.formats) : QStringList();
    for (const QString& t : wanted) {
        if (!snap.formats.contains(t) || snap.data.contains(t))
            continue;
        // An owner that did not answer is not asked again; the copy is not whole.
        std::optional<QByteArray> data =
            m_reader->timedOut() ? std::nullopt : m_reader->data(t, timeoutMs, time);
        answered();
        if (!data) {
            snap.unreadable = true;
            return lastAnswer;
        }
        snap.data.insert(t, std::move(*data));
    }
    return lastAnswer;
}

} // namespace cb::x11
