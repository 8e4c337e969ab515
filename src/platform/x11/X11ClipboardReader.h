#pragma once
// Reads the CLIPBOARD selection from its owner on our private connection,
// with a bounded wait: a slow or vanished owner costs at most the timeout,
// then the answer is "nothing". Large transfers (INCR) are supported.
#include <QByteArray>
#include <QStringList>
#include <functional>
#include <optional>

union _XEvent;

namespace cb::x11 {

class X11Connection;

class X11ClipboardReader {
public:
    explicit X11ClipboardReader(X11Connection& conn);
    ~X11ClipboardReader();

    // True while some client owns the selection.
    bool hasOwner();
    // time: the moment the change was made (0: now). An owner that has made
    // a newer change since refuses an older time instead of answering with
    // content that belongs to another change.
    std::optional<QStringList> targets(int timeoutMs, unsigned long time = 0);
    std::optional<QByteArray> data(const QString& target, int timeoutMs, unsigned long time = 0);
    // Asking first and taking the answer later lets several requests, and
    // other work, overlap with the owner's answering. Answers are taken in
    // the order asked.
    struct Request {
        int slot = -1;
        unsigned long property = 0;
        unsigned long target = 0;
    };
    Request request(const QString& target, unsigned long time = 0);
    std::optional<QStringList> receiveTargets(const Request& request, int timeoutMs);
    std::optional<QByteArray> receiveData(const Request& request, int timeoutMs);
    // Takes the answer to a request whose content is not wanted after all,
    // without keeping it and without marking the change as timed out. An
    // owner that answered with an incremental transfer serves nobody else
    // until that transfer ends (xclip answers every target, even one it does
    // not offer), so such a transfer is taken to its end. The wait ends
    // early when an event for the sink arrives (the selection changed).
    void discard(const Request& request, int timeoutMs);

    // Events of other kinds that arrive on the connection while we wait are
    // handed here instead of being dropped.
    void setOtherEventSink(std::function<void(const _XEvent&)> sink) { m_otherEvents = std::move(sink); }
    // How many events the sink was handed so far: a place in the order the
    // connection received them, to tell what came before an answer.
    quint64 otherEventsHanded() const { return m_otherEventsHanded; }
    // How many the sink had been handed when the last answer taken arrived
    // (the first part of an incremental transfer, which fixes its content).
    quint64 otherEventsBeforeLastAnswer() const { return m_otherEventsBeforeAnswer; }
    // Transfers longer than this are abandoned as they arrive, not after.
    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
    // The whole of one incremental transfer must arrive within this (plus a
    // second per 8 MB announced, up to four times it), however quickly each
    // piece comes; then it is abandoned and counts as timed out.
    void setTransferDeadline(int ms) { m_transferDeadlineMs = ms; }
    int transferDeadlineMs(qint64 announcedBytes) const;

    // Handles events our private connection received (keymap changes). Called
    // before each conversion; returns true when the keymap changed.
    bool drainEvents();
    // True when the last request ended because the owner did not answer in time.
    bool timedOut() const { return m_timedOut; }

private:
    struct Reply {
        unsigned long type = 0;
        int format = 0;
        QByteArray bytes;
        QList<quint64> items;
    };
    struct Slot {
        int index = 0;
        unsigned long property = 0;
    };
    Slot nextSlot();
    void retireSlot(const Slot& slot);
    std::optional<Reply> convert(unsigned long target, int timeoutMs, unsigned long time);
    Request send(unsigned long target, unsigned long time);
    // keep false: the content is read only to let the owner finish.
    std::optional<Reply> receive(const Request& request, int timeoutMs, bool keep = true);
    std::optional<QStringList> targetNames(const std::optional<Reply>& reply);
    std::optional<QByteArray> dataBytes(const std::optional<Reply>& reply);
    // An answer to another request than the one awaited, kept for it.
    void keepEarlyAnswer(unsigned long property, unsigned long target);
    bool waitForEvent(int type, unsigned long atom, int timeoutMs, void* eventOut);

    X11Connection& m_conn;
    unsigned long m_window = 0;
    unsigned m_next = 0;
    QList<int> m_slotNumbers{0, 1, 2, 3}; // the property name each slot uses now
    QList<bool> m_asked{false, false, false, false}; // a slot's answer is not taken yet
    int m_nextSlotNumber = 4;  // names 0-3 are the first four slots'
    unsigned long m_pendingTarget = 0;
    bool m_keymapChanged = false;
    bool m_timedOut = false;
    bool m_untilOtherEvent = false; // a wait ends when an event is handed to the sink
    qint64 m_maxBytes = 64ll * 1024 * 1024;
    int m_transferDeadlineMs = 4000;
    std::function<void(const _XEvent&)> m_otherEvents;
    quint64 m_otherEventsHanded = 0;
    quint64 m_otherEventsBeforeAnswer = 0;
    struct Answer {
        unsigned long property = 0; // None for a refusal
        unsigned long target = 0;
        quint64 otherEventsBefore = 0;
    };
    QList<Answer> m_early;
};

} // namespace cb::x11
