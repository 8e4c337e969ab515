#include "platform/x11/X11ClipboardReader.h"

#include "platform/x11/X11Connection.h"

#include <QDeadlineTimer>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <poll.h>
#include <utility>

namespace cb::x11 {
namespace {
constexpr int kSlots = 4; // rotating reply properties, so a late reply is told apart
}

X11ClipboardReader::Slot X11ClipboardReader::nextSlot()
{
    const int index = int(m_next++ % kSlots);
    return {index, m_conn.atom(("CB_SELECTION_" + QByteArray::number(m_slotNumbers[index])).constData())};
}

void X11ClipboardReader::retireSlot(const Slot& slot)
{
    // The owner of an abandoned incremental transfer still waits for this
    // property to be deleted and would answer that with its next piece; the
    // slot takes a new property name so no later reply can be mixed with it.
    m_slotNumbers[slot.index] = m_nextSlotNumber++;
}

X11ClipboardReader::X11ClipboardReader(X11Connection& conn) : m_conn(conn)
{
    Display* dpy = conn.display();
    if (!dpy)
        return;
    XSetWindowAttributes attrs{};
    attrs.event_mask = PropertyChangeMask;
    m_window = XCreateWindow(dpy, conn.root(), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                             CopyFromParent, CWEventMask, &attrs);
    XFlush(dpy);
}

X11ClipboardReader::~X11ClipboardReader()
{
    if (m_window && m_conn.display()) {
        XDestroyWindow(m_conn.display(), m_window);
        XFlush(m_conn.display());
    }
}

bool X11ClipboardReader::drainEvents()
{
    Display* dpy = m_conn.display();
    if (!dpy)
        return false;
    bool changed = false;
    while (XPending(dpy)) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type == MappingNotify) {
            XRefreshKeyboardMapping(&ev.xmapping);
            changed = true;
        } else if (ev.type == SelectionNotify && ev.xany.window == m_window) {
            keepEarlyAnswer(ev.xselection.property, ev.xselection.target);
        } else if (m_otherEvents && ev.type != SelectionNotify && ev.type != PropertyNotify) {
            ++m_otherEventsHanded;
            m_otherEvents(ev);
        }
    }
    return changed || std::exchange(m_keymapChanged, false);
}

bool X11ClipboardReader::hasOwner()
{
    Display* dpy = m_conn.display();
    return dpy && XGetSelectionOwner(dpy, m_conn.atom("CLIPBOARD")) != None;
}

// Waits for one event of the given type on our window about the given atom
// (the property for PropertyNotify/NewValue, the property for
// SelectionNotify); other events are handled or dropped.
bool X11ClipboardReader::waitForEvent(int type, unsigned long atom, int timeoutMs, void* out)
{
    Display* dpy = m_conn.display();
    QDeadlineTimer deadline(timeoutMs);
    XEvent& ev = *static_cast<XEvent*>(out);
    for (;;) {
        while (XPending(dpy)) {
            XNextEvent(dpy, &ev);
            if (ev.type == MappingNotify) {
                XRefreshKeyboardMapping(&ev.xmapping);
                m_keymapChanged = true;
                continue;
            }
            if (m_otherEvents && ev.type != SelectionNotify && ev.type != PropertyNotify) {
                ++m_otherEventsHanded;
                m_otherEvents(ev);
                if (m_untilOtherEvent)
                    return false;
                continue;
            }
            if (ev.xany.window != m_window)
                continue;
            if (ev.type == SelectionNotify
                && (type != SelectionNotify
                    || (ev.xselection.property != None ? ev.xselection.property != atom
                                                       : ev.xselection.target != m_pendingTarget))) {
                // Another request's answer (or a late one to an abandoned
                // request, dropped when its slot is used again).
                keepEarlyAnswer(ev.xselection.property, ev.xselection.target);
                continue;
            }
            if (ev.type != type)
                continue;
            if (type == PropertyNotify
                && (ev.xproperty.atom != atom || ev.xproperty.state != PropertyNewValue))
                continue;
            return true;
        }
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return false;
        pollfd pfd{ConnectionNumber(dpy), POLLIN, 0};
        ::poll(&pfd, 1, int(qMin<qint64>(left, 50)));
    }
}

void X11ClipboardReader::keepEarlyAnswer(unsigned long property, unsigned long target)
{
    if (m_early.size() >= 16)
        m_early.removeFirst();
    m_early.append({property, target, m_otherEventsHanded});
}

X11ClipboardReader::Request X11ClipboardReader::send(unsigned long target, unsigned long time)
{
    Display* dpy = m_conn.display();
    if (!dpy || !m_window || !target)
        return {};
    drainEvents();
    const Slot slot = nextSlot();
    const Atom prop = slot.property;
    // Whatever answered this slot's property or this target before is stale.
    m_early.removeIf([&](const Answer& a) { return a.property == prop || (a.property == None && a.target == target); });
    XDeleteProperty(dpy, m_window, prop);
    m_asked[slot.index] = true;
    XConvertSelection(dpy, m_conn.atom("CLIPBOARD"), target, prop, m_window, time ? Time(time) : CurrentTime);
    XFlush(dpy);
    return {slot.index, prop, target};
}

X11ClipboardReader::Request X11ClipboardReader::request(const QString& target, unsigned long time)
{
    return send(m_conn.atom(target.toUtf8().constData()), time);
}

std::optional<X11ClipboardReader::Reply> X11ClipboardReader::convert(unsigned long target,
                                                                     int timeoutMs, unsigned long time)
{
    return receive(send(target, time), timeoutMs);
}

std::optional<X11ClipboardReader::Reply> X11ClipboardReader::receive(const Request& request, int timeoutMs,
                                                                     bool keep)
{
    Display* dpy = m_conn.display();
    m_timedOut = false;
    if (!dpy || !m_window || !request.target)
        return std::nullopt;
    const Slot slot{request.slot, request.property};
    const Atom prop = request.property;
    m_pendingTarget = request.target;
    m_asked[slot.index] = false;
    // An owner sending another answer in pieces may take any deletion on our
    // window for the call for its next piece (xclip does): while another
    // answer is still due, this one's property is left for the slot's next
    // use to delete.
    const bool otherAnswerDue = m_asked.contains(true);

    bool refused = false;
    auto kept = std::find_if(m_early.begin(), m_early.end(), [&](const Answer& a) {
        return a.property == prop || (a.property == None && a.target == request.target);
    });
    if (kept != m_early.end()) {
        refused = kept->property == None;
        m_otherEventsBeforeAnswer = kept->otherEventsBefore;
        m_early.erase(kept);
    } else {
        XEvent ev;
        // A refusal names property None; match it by target instead.
        if (!waitForEvent(SelectionNotify, prop, timeoutMs, &ev)) {
            m_timedOut = true;
            return std::nullopt;
        }
        refused = ev.xselection.property == None;
        m_otherEventsBeforeAnswer = m_otherEventsHanded;
    }
    if (refused)
        return std::nullopt;
    XEvent ev;
    // Content not kept need not be read: the start tells an incremental
    // transfer, and a longer property is deleted all the same.
    auto first = m_conn.property(m_window, prop, !otherAnswerDue, keep ? m_maxBytes : 16);
    XFlush(dpy);
    if (!first || first->truncated)
        return std::nullopt;
    Reply r{first->type, first->format, first->bytes, first->items};
    if (first->type != m_conn.atom("INCR"))
        return r;
    if (otherAnswerDue) {
        // Deleting the announcement is what starts the transfer.
        XDeleteProperty(dpy, m_window, prop);
        XFlush(dpy);
    }
    // The announced size is a lower bound. Leaving a transfer unanswered
    // ends it: the owner gives up after its own timeout.
    if (!first->items.isEmpty() && qint64(first->items.first()) > m_maxBytes) {
        retireSlot(slot);
        return std::nullopt;
    }
    // Room for the whole transfer at once, rather than growing it chunk by chunk.
    r = Reply{};
    const qint64 announced = first->items.isEmpty() ? 0 : qint64(first->items.first());
    if (announced > 0 && keep)
        r.bytes.reserve(qsizetype(announced));
    qint64 taken = 0;
    // An owner that drips its pieces could otherwise hold the window for
    // the per-piece wait times the number of pieces: one read has an overall
    // deadline, longer for a larger announced transfer.
    const QDeadlineTimer overall(transferDeadlineMs(announced));

    // Incremental transfer: each chunk arrives as a new value of the
    // property, which we delete to ask for the next; an empty chunk ends it.
    for (;;) {
        const int wait = int(qMin<qint64>(timeoutMs, qMax<qint64>(0, overall.remainingTime())));
        if (!waitForEvent(PropertyNotify, prop, wait, &ev)) {
            m_timedOut = true;
            retireSlot(slot);
            return std::nullopt;
        }
        auto chunk = m_conn.property(m_window, prop, true, m_maxBytes - taken + 1);
        XFlush(dpy);
        if (!chunk || chunk->truncated) {
            retireSlot(slot);
            return std::nullopt;
        }
        if (r.type == 0) {
            r.type = chunk->type;
            r.format = chunk->format;
        }
        if (chunk->bytes.isEmpty() && chunk->items.isEmpty())
            return r;
        taken += chunk->bytes.size() + chunk->items.size();
        if (keep) {
            r.bytes += chunk->bytes;
            r.items += chunk->items;
        }
        if (taken > m_maxBytes) {
            retireSlot(slot);
            return std::nullopt;
        }
    }
}

int X11ClipboardReader::transferDeadlineMs(qint64 announcedBytes) const
{
    // The base, and one more second for every 8 MB announced, at most four
    // times the base.
    const qint64 extra = qMax<qint64>(0, announcedBytes) / (8 << 20) * 1000;
    return int(qMin<qint64>(qint64(m_transferDeadlineMs) + extra, qint64(m_transferDeadlineMs) * 4));
}

void X11ClipboardReader::discard(const Request& request, int timeoutMs)
{
    const bool timedOut = m_timedOut;
    const quint64 before = m_otherEventsBeforeAnswer;
    // Once the selection changed hands, the owner that may still answer is
    // no longer the one to read from: no need to wait for it any more.
    m_untilOtherEvent = true;
    receive(request, timeoutMs, false);
    m_untilOtherEvent = false;
    m_timedOut = timedOut;
    m_otherEventsBeforeAnswer = before;
}

std::optional<QStringList> X11ClipboardReader::targets(int timeoutMs, unsigned long time)
{
    return targetNames(convert(m_conn.atom("TARGETS"), timeoutMs, time));
}

std::optional<QStringList> X11ClipboardReader::receiveTargets(const Request& request, int timeoutMs)
{
    return targetNames(receive(request, timeoutMs));
}

std::optional<QByteArray> X11ClipboardReader::receiveData(const Request& request, int timeoutMs)
{
    return dataBytes(receive(request, timeoutMs));
}

std::optional<QStringList> X11ClipboardReader::targetNames(const std::optional<Reply>& r)
{
    if (!r || r->format != 32)
        return std::nullopt;
    QStringList names;
    for (quint64 a : r->items) {
        const QString n = m_conn.atomName(a);
        if (!n.isEmpty() && !names.contains(n))
            names.append(n);
    }
    return names;
}

std::optional<QByteArray> X11ClipboardReader::data(const QString& target, int timeoutMs,
                                                   unsigned long time)
{
    return dataBytes(convert(m_conn.atom(target.toUtf8().constData()), timeoutMs, time));
}

std::optional<QByteArray> X11ClipboardReader::dataBytes(const std::optional<Reply>& r)
{
    if (!r)
        return std::nullopt;
    if (r->format == 8)
        return r->bytes;
    // Word-sized data (rare for content): hand back the 16/32-bit values in
    // the machine's byte order, as the owner meant them.
    QByteArray out;
    for (quint64 v : r->items) {
        if (r->format == 16) {
            const quint16 s = quint16(v);
            out.append(reinterpret_cast<const char*>(&s), 2);
        } else {
            const quint32 l = quint32(v);
            out.append(reinterpret_cast<const char*>(&l), 4);
        }
    }
    return out;
}

} // namespace cb::x11

