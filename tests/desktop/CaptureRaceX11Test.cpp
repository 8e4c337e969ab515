// A copy made while capture is still reading the one before: the selection
// keeps no history, so a copy is either read before the owner moves on, or
// counted as unread. Never silently gone: not as an older copy read with the
// next one's content (which the duplicate check would then drop as a
// repeat), nor as changes announced while reading stops. The owner here is
// driven step by step, so each race is played out in a fixed order rather
// than left to the load of the machine.
#include "CaptureParts.h"
#include "PlatformX11World.h"
#include "TestSupport.h"
#include "platform/x11/X11SelectionWatcher.h"
#include "store/ClipRows.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

namespace cbtest {
namespace {

// Takes the clipboard on a connection of its own, with real server times,
// and answers requests only when told to.
class StepOwner {
public:
    StepOwner()
    {
        m_dpy = XOpenDisplay(nullptr);
        if (!m_dpy)
            return;
        m_window = XCreateSimpleWindow(m_dpy, DefaultRootWindow(m_dpy), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(m_dpy, m_window, PropertyChangeMask);
        m_clipboard = XInternAtom(m_dpy, "CLIPBOARD", False);
        m_targets = XInternAtom(m_dpy, "TARGETS", False);
        m_utf8 = XInternAtom(m_dpy, "UTF8_STRING", False);
        m_stamp = XInternAtom(m_dpy, "CB_STEP_STAMP", False);
    }
    ~StepOwner()
    {
        if (m_dpy)
            XCloseDisplay(m_dpy);
    }
    bool ok() const { return m_dpy != nullptr; }
    // An owner that lists its text but never sends it (a hung program).
    void setAnswersText(bool on) { m_answersText = on; }

    // Takes the clipboard now, holding text; the server has announced it on return.
    void copy(const QByteArray& text)
    {
        m_text = text;
        XChangeProperty(m_dpy, m_window, m_stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
        XEvent ev;
        do {
            XWindowEvent(m_dpy, m_window, PropertyChangeMask, &ev);
        } while (ev.xproperty.atom != m_stamp);
        m_since = ev.xproperty.time;
        XSetSelectionOwner(m_dpy, m_clipboard, m_window, m_since);
        XSync(m_dpy, False);
    }
    // Collects requests, unanswered, until there are count of them.
    bool awaitRequests(int count)
    {
        return waitFor([&] {
            collect();
            return m_waiting.size() >= count;
        });
    }
    // Answers every request collected. An owner that honours the time refuses
    // one made for an earlier change; one that does not answers with what it
    // holds now.
    void answer(bool honourTime)
    {
        collect();
        for (const XSelectionRequestEvent& r : std::exchange(m_waiting, {})) {
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = r.requestor;
            reply.xselection.selection = r.selection;
            reply.xselection.target = r.target;
            reply.xselection.time = r.time;
            reply.xselection.property = None;
            const bool stale = honourTime && r.time != CurrentTime && r.time < m_since;
            if (!stale && r.target == m_targets) {
                const Atom list[] = {m_targets, m_utf8};
                XChangeProperty(m_dpy, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(list), 2);
                reply.xselection.property = r.property;
            } else if (!stale && r.target == m_utf8) {
                if (!m_answersText)
                    continue;
                XChangeProperty(m_dpy, r.requestor, r.property, m_utf8, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(m_text.constData()), int(m_text.size()));
                reply.xselection.property = r.property;
            }
            XSendEvent(m_dpy, r.requestor, False, 0, &reply);
        }
        XSync(m_dpy, False);
    }

private:
    void collect()
    {
        while (XPending(m_dpy)) {
            XEvent ev;
            XNextEvent(m_dpy, &ev);
            if (ev.type == SelectionRequest)
                m_waiting.append(ev.xselectionrequest);
        }
        pollfd pfd{ConnectionNumber(m_dpy), POLLIN, 0};
        ::poll(&pfd, 1, 5);
    }

    Display* m_dpy = nullptr;
    Window m_window = None;
    Atom m_clipboard = None, m_targets = None, m_utf8 = None, m_stamp = None;
    Time m_since = CurrentTime;
    QByteArray m_text;
    bool m_answersText = true;
    QList<XSelectionRequestEvent> m_waiting;
};

QStringList clipNames(const cb::ClipStore& store)
{
    QStringList names;
    for (const cb::ClipRecord& clip : cb::clipsInCategory(store, CaptureParts::kDefaultCat))
        names.prepend(clip.name); // newest first there
    return names;
}

class CaptureRaceX11 : public ::testing::Test, protected CaptureParts {
protected:
    void SetUp() override
    {
        world = std::make_unique<X11World>();
        if (!world->x11.isAvailable())
            GTEST_SKIP() << "no X display";
        ASSERT_TRUE(owner.ok());
        ASSERT_TRUE(dir.isValid());
        openStore();
        startCycle(world->x11);
        ASSERT_TRUE(cycle->readsAtNotice());
    }
    void TearDown() override { cycle.reset(); }

    std::unique_ptr<X11World> world;
    StepOwner owner;
};

// An owner that ignores the request's time answers for the earlier copy with
// the later one's content; that copy then came twice and the earlier one
// never. The earlier copy is counted instead, the later one stored once.
TEST_F(CaptureRaceX11, AnswerAfterTheOwnersNextCopyIsNotTakenForTheEarlierCopy)
{
    for (bool honourTime : {false, true}) {
        SCOPED_TRACE(honourTime);
        const QString tag = honourTime ? QStringLiteral("honouring") : QStringLiteral("ignoring");
        const quint64 lostBefore = cycle->lostCopies();
        const quint64 cyclesBefore = cycle->cyclesRun();
        owner.copy((tag + " first").toUtf8());
        ASSERT_TRUE(owner.awaitRequests(2)); // the targets and the text, asked together
        owner.copy((tag + " second").toUtf8());
        owner.answer(honourTime);
        ASSERT_TRUE(waitFor([&] {
            owner.answer(honourTime);
            return cycle->cyclesRun() >= cyclesBefore + 2 && cycle->isIdle();
        }));
        EXPECT_EQ(clipNames(store).filter(tag).join(QLatin1Char('|')).toStdString(), (tag + " second").toStdString());
        EXPECT_EQ(cycle->lostCopies() - lostBefore, 1u);
    }
}

// An owner that lists its text and never sends it: the copy is counted.
TEST_F(CaptureRaceX11, TextThatNeverComesIsCounted)
{
    world->x11.setClipboardTimeout(300);
    owner.setAnswersText(false);
    owner.copy("hung");
    ASSERT_TRUE(waitFor([&] {
        owner.answer(true);
        return cycle->cyclesRun() >= 1 && cycle->isIdle();
    }));
    EXPECT_TRUE(clipNames(store).filter(QStringLiteral("hung")).isEmpty());
    EXPECT_EQ(cycle->lostCopies(), 1u);
}

// Reading stops (the program closes) while a change is being read and two
// more are announced: those two are kept as unread, to be counted.
TEST(CaptureRaceX11Watcher, ChangesAnnouncedWhenReadingStopsAreKeptAsUnread)
{
    StepOwner owner;
    ASSERT_TRUE(owner.ok()) << "needs an X display (scripts/xsession.sh)";
    cb::x11::X11SelectionWatcher::Options options;
    options.displayName = qgetenv("DISPLAY");
    options.timeoutMs = 5000;
    options.plan = [](const QStringList&) { return QStringList{QStringLiteral("UTF8_STRING")}; };
    cb::x11::X11SelectionWatcher watcher(options);
    ASSERT_TRUE(watcher.isRunning());

    owner.copy("one");
    ASSERT_TRUE(owner.awaitRequests(2));
    owner.copy("two");
    owner.copy("three");
    watcher.requestStop();
    owner.answer(true); // "one" is refused: the owner holds "three" now
    watcher.stop();

    const QList<cb::ClipboardSnapshot> taken = watcher.take();
    ASSERT_EQ(taken.size(), 3);
    for (const cb::ClipboardSnapshot& snap : taken) {
        EXPECT_TRUE(snap.unreadable);
        EXPECT_FALSE(snap.ownWrite);
        EXPECT_TRUE(snap.data.isEmpty());
    }
    EXPECT_LT(taken[0].sequence, taken[1].sequence);
    EXPECT_LT(taken[1].sequence, taken[2].sequence);
}

} // namespace
} // namespace cbtest
