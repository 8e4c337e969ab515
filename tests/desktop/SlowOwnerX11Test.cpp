// A clipboard owner that drips an incremental transfer, one small piece at a
// time but each well within the per-piece wait: one read has an overall
// deadline, so the change is skipped instead of holding the window for as
// long as the owner cares to drip. Capture reads on a thread of its own, so
// the window answers all the while.
#include "CaptureParts.h"
#include "PlatformX11World.h"
#include "TestSupport.h"
#include "store/ClipRows.h"

#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <atomic>
#include <chrono>
#include <poll.h>
#include <thread>

namespace cbtest {
namespace {

// Owns CLIPBOARD on its own connection in its own thread and answers
// text/plain with INCR, sending `pieces` pieces of `pieceBytes`, each after
// `pauseMs`. TARGETS is answered at once.
class DrippingOwner {
public:
    DrippingOwner(int pieces, int pieceBytes, int pauseMs)
        : m_pieces(pieces), m_pieceBytes(pieceBytes), m_pauseMs(pauseMs)
    {
        m_dpy = XOpenDisplay(nullptr);
        if (!m_dpy)
            return;
        m_window = XCreateSimpleWindow(m_dpy, DefaultRootWindow(m_dpy), 0, 0, 1, 1, 0, 0, 0);
        m_clipboard = XInternAtom(m_dpy, "CLIPBOARD", False);
        XSetSelectionOwner(m_dpy, m_clipboard, m_window, CurrentTime);
        XSync(m_dpy, False);
        m_thread = std::thread([this] { serve(); });
    }
    ~DrippingOwner()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_dpy)
            XCloseDisplay(m_dpy);
    }
    bool ok() const { return m_dpy != nullptr; }
    int piecesSent() const { return m_sent; }
    bool finished() const { return m_finished; }

private:
    void serve()
    {
        const Atom targets = XInternAtom(m_dpy, "TARGETS", False);
        const Atom text = XInternAtom(m_dpy, "text/plain", False);
        const Atom incr = XInternAtom(m_dpy, "INCR", False);
        Window requestor = None;
        Atom property = None;
        int next = 0;
        auto lastPiece = std::chrono::steady_clock::now();
        bool waitingForDelete = false;
        while (!m_stop) {
            while (XPending(m_dpy)) {
                XEvent ev;
                XNextEvent(m_dpy, &ev);
                if (ev.type == SelectionRequest) {
                    XSelectionRequestEvent& r = ev.xselectionrequest;
                    XEvent reply{};
                    reply.xselection.type = SelectionNotify;
                    reply.xselection.requestor = r.requestor;
                    reply.xselection.selection = r.selection;
                    reply.xselection.target = r.target;
                    reply.xselection.time = r.time;
                    reply.xselection.property = r.property;
                    if (r.target == targets) {
                        const Atom list[] = {targets, text};
                        XChangeProperty(m_dpy, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                                        reinterpret_cast<const unsigned char*>(list), 2);
                    } else if (r.target == text && requestor == None) {
                        // Watch the requestor's property for its deletions.
                        XSelectInput(m_dpy, r.requestor, PropertyChangeMask);
                        const long size = long(m_pieces) * m_pieceBytes;
                        XChangeProperty(m_dpy, r.requestor, r.property, incr, 32, PropModeReplace,
                                        reinterpret_cast<const unsigned char*>(&size), 1);
                        requestor = r.requestor;
                        property = r.property;
                        waitingForDelete = false;
                    } else {
                        reply.xselection.property = None;
                    }
                    XSendEvent(m_dpy, r.requestor, False, 0, &reply);
                    XFlush(m_dpy);
                } else if (ev.type == PropertyNotify && ev.xproperty.window == requestor
                           && ev.xproperty.atom == property && ev.xproperty.state == PropertyDelete) {
                    waitingForDelete = true; // the reader asks for the next piece
                    lastPiece = std::chrono::steady_clock::now();
                }
            }
            if (requestor != None && waitingForDelete
                && std::chrono::steady_clock::now() - lastPiece >= std::chrono::milliseconds(m_pauseMs)) {
                waitingForDelete = false;
                if (next < m_pieces) {
                    const QByteArray piece(m_pieceBytes, char('a' + next % 26));
                    XChangeProperty(m_dpy, requestor, property, XA_STRING, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(piece.constData()), int(piece.size()));
                    ++next;
                    m_sent = next;
                } else {
                    XChangeProperty(m_dpy, requestor, property, XA_STRING, 8, PropModeReplace, nullptr, 0);
                    m_finished = true;
                    requestor = None;
                }
                XFlush(m_dpy);
            }
            pollfd pfd{ConnectionNumber(m_dpy), POLLIN, 0};
            ::poll(&pfd, 1, 10);
        }
    }

    Display* m_dpy = nullptr;
    Window m_window = None;
    Atom m_clipboard = None;
    const int m_pieces, m_pieceBytes, m_pauseMs;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_sent{0};
    std::atomic<bool> m_finished{false};
};

TEST(SlowOwnerX11, DrippedTransferIsAbandonedAtTheOverallDeadline)
{
    X11World world;
    ASSERT_TRUE(world.x11.isAvailable()) << "needs an X display (scripts/xsession.sh)";
    QSignalSpy notices(&world.x11, &cb::Desktop::clipboardChanged);
    world.x11.setClipboardTimeout(1000);     // each piece arrives well within this
    world.x11.setClipboardTransferDeadline(1500);

    // 40 pieces, one every 150 ms: six seconds in all, four times the deadline.
    DrippingOwner owner(40, 64, 150);
    ASSERT_TRUE(owner.ok());
    ASSERT_TRUE(waitFor([&] { return notices.count() >= 1; }));
    ASSERT_TRUE(world.x11.clipboardFormats().contains(QStringLiteral("text/plain")));
    const auto data = world.x11.clipboardData(QStringLiteral("text/plain"));
    // The read gave up before the owner was done: nothing is taken, and the
    // change is not asked about again.
    EXPECT_FALSE(data.has_value());
    EXPECT_FALSE(owner.finished());
    EXPECT_GT(owner.piecesSent(), 1);
    EXPECT_LT(owner.piecesSent(), 40);
    EXPECT_FALSE(world.x11.clipboardData(QStringLiteral("text/plain")).has_value());

    // The next owner is read as usual.
    ASSERT_TRUE(world.offerExternally(QStringLiteral("text/plain"), "after the slow one"));
    ASSERT_TRUE(waitFor([&] { return notices.count() >= 2; }));
    EXPECT_EQ(world.x11.clipboardData(QStringLiteral("text/plain")),
              std::optional<QByteArray>("after the slow one"));
}

TEST(SlowOwnerX11, ATransferWithinTheDeadlineArrivesWhole)
{
    X11World world;
    ASSERT_TRUE(world.x11.isAvailable()) << "needs an X display (scripts/xsession.sh)";
    QSignalSpy notices(&world.x11, &cb::Desktop::clipboardChanged);
    world.x11.setClipboardTimeout(2000);
    world.x11.setClipboardTransferDeadline(8000);
    DrippingOwner owner(5, 100, 20);
    ASSERT_TRUE(owner.ok());
    ASSERT_TRUE(waitFor([&] { return notices.count() >= 1; }));
    const auto data = world.x11.clipboardData(QStringLiteral("text/plain"));
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->size(), 500);
    EXPECT_TRUE(data->startsWith(QByteArray(100, 'a') + QByteArray(100, 'b')));
}

TEST(SlowOwnerX11, WindowAnswersWhileCaptureTakesADrippedTransfer)
{
    // Capture reads each change on a thread of its own: while an owner drips
    // a long transfer, our event loop keeps serving the window, and the clip
    // arrives whole once the owner is done.
    X11World world;
    ASSERT_TRUE(world.x11.isAvailable()) << "needs an X display (scripts/xsession.sh)";
    world.x11.setClipboardTimeout(1000);
    world.x11.setClipboardTransferDeadline(16000);
    CaptureParts parts;
    ASSERT_TRUE(parts.dir.isValid());
    parts.openStore();
    parts.startCycle(world.x11);
    ASSERT_TRUE(parts.cycle->readsAtNotice());
    auto clipCount = [&] { return parts.store.scalar(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA")).toLongLong(); };

    // 40 pieces, one every 150 ms: six seconds in all, within the deadline.
    DrippingOwner owner(40, 64, 150);
    ASSERT_TRUE(owner.ok());
    // The transfer is under way...
    ASSERT_TRUE(waitFor([&] { return owner.piecesSent() >= 3; }, 15000));
    // ...and something queued for the window now runs before it ends.
    bool ran = false;
    bool ranMidTransfer = false;
    QTimer::singleShot(0, parts.cycle.get(), [&] {
        ran = true;
        ranMidTransfer = !owner.finished();
    });
    ASSERT_TRUE(waitFor([&] { return ran; }, 20000));
    EXPECT_TRUE(ranMidTransfer);
    EXPECT_FALSE(owner.finished());

    ASSERT_TRUE(waitFor([&] { return clipCount() == 1; }, 20000));
    EXPECT_TRUE(owner.finished());
    const QList<cb::ClipRecord> clips = cb::clipsInCategory(parts.store, CaptureParts::kDefaultCat);
    ASSERT_EQ(clips.size(), 1);
    EXPECT_EQ(clips.first().type, "Text");
    EXPECT_TRUE(clips.first().name.startsWith(QString(64, QLatin1Char('a')) + QLatin1Char('b')))
        << clips.first().name.toStdString();
    EXPECT_EQ(parts.cycle->lostCopies(), 0u);
}

} // namespace
} // namespace cbtest
