// Desktop services on a real X server (run under scripts/xsession.sh):
//  - latency from another program's clipboard change to our notice with the
//    text read (the other program is a thread with its own X connection, so
//    the moment of the change is known exactly);
//  - the same with xclip as the other program, timed from its start (so it
//    includes starting a process);
//  - typing 1,000 characters into the target app, characters per second.
#include "platform/SendKeys.h"
#include "platform/WindowSearch.h"
#include "platform/x11/X11Desktop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

bool waitUntil(const std::function<bool()>& cond, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// Another program on its own connection and thread: takes the clipboard on
// request and serves UTF8_STRING / text/plain / TARGETS until the next one.
class OtherOwner {
public:
    OtherOwner()
    {
        m_dpy = XOpenDisplay(nullptr);
        if (!m_dpy)
            return;
        m_win = XCreateSimpleWindow(m_dpy, DefaultRootWindow(m_dpy), 0, 0, 1, 1, 0, 0, 0);
        m_clipboard = XInternAtom(m_dpy, "CLIPBOARD", False);
        m_targets = XInternAtom(m_dpy, "TARGETS", False);
        m_utf8 = XInternAtom(m_dpy, "UTF8_STRING", False);
        m_plain = XInternAtom(m_dpy, "text/plain", False);
        XSync(m_dpy, False);
        m_thread = std::thread([this] { loop(); });
    }
    ~OtherOwner()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_dpy)
            XCloseDisplay(m_dpy);
    }
    bool ok() const { return m_dpy != nullptr; }
    // Takes the clipboard with this text; returns the moment it did.
    Clock::time_point take(const QByteArray& text)
    {
        {
            std::lock_guard lock(m_mutex);
            m_text = text;
            m_request = true;
        }
        while (!m_taken)
            std::this_thread::yield();
        m_taken = false;
        return m_when;
    }

private:
    void loop()
    {
        while (!m_stop) {
            bool request = false;
            {
                std::lock_guard lock(m_mutex);
                std::swap(request, m_request);
            }
            if (request) {
                m_when = Clock::now();
                XSetSelectionOwner(m_dpy, m_clipboard, m_win, CurrentTime);
                XFlush(m_dpy);
                m_taken = true;
            }
            while (XPending(m_dpy)) {
                XEvent ev;
                XNextEvent(m_dpy, &ev);
                if (ev.type == SelectionRequest)
                    answer(ev.xselectionrequest);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    void answer(const XSelectionRequestEvent& req)
    {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = req.requestor;
        reply.xselection.selection = req.selection;
        reply.xselection.target = req.target;
        reply.xselection.time = req.time;
        reply.xselection.property = req.property;
        if (req.target == m_targets) {
            long atoms[] = {long(m_targets), long(m_utf8), long(m_plain)};
            XChangeProperty(m_dpy, req.requestor, req.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(atoms), 3);
        } else if (req.target == m_utf8 || req.target == m_plain) {
            QByteArray text;
            {
                std::lock_guard lock(m_mutex);
                text = m_text;
            }
            XChangeProperty(m_dpy, req.requestor, req.property, req.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text.constData()), int(text.size()));
        } else {
            reply.xselection.property = None;
        }
        XSendEvent(m_dpy, req.requestor, False, 0, &reply);
        XFlush(m_dpy);
    }

    Display* m_dpy = nullptr;
    Window m_win = 0;
    Atom m_clipboard = 0, m_targets = 0, m_utf8 = 0, m_plain = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    QByteArray m_text;
    bool m_request = false;
    std::atomic<bool> m_taken{false};
    std::atomic<bool> m_stop{false};
    Clock::time_point m_when;
};

void reportPercentiles(benchmark::State& state, std::vector<double>& ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    state.counters["max_ms"] = ms.back();
    state.counters["changes"] = double(ms.size());
}

void BM_ClipboardChangeToTextRead(benchmark::State& state)
{
    cb::X11Desktop desktop;
    OtherOwner owner;
    if (!desktop.isAvailable() || !owner.ok()) {
        state.SkipWithError("needs an X display");
        return;
    }
    std::vector<double> ms;
    QByteArray got;
    bool notified = false;
    QObject::connect(&desktop, &cb::Desktop::clipboardChanged, [&] {
        got = desktop.clipboardData(QStringLiteral("UTF8_STRING")).value_or(QByteArray());
        notified = true;
    });
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) {
            const QByteArray text = "change " + QByteArray::number(++n);
            notified = false;
            const auto t0 = owner.take(text);
            if (!waitUntil([&] { return notified; }, 5000)) {
                state.SkipWithError("no notice");
                return;
            }
            const auto t1 = Clock::now();
            if (got != text) {
                state.SkipWithError("wrong text read");
                return;
            }
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
    }
    reportPercentiles(state, ms);
}
BENCHMARK(BM_ClipboardChangeToTextRead)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_XclipChangeToTextRead(benchmark::State& state)
{
    cb::X11Desktop desktop;
    if (!desktop.isAvailable()) {
        state.SkipWithError("needs an X display");
        return;
    }
    QTemporaryDir dir;
    std::vector<double> ms;
    QByteArray got;
    bool notified = false;
    QObject::connect(&desktop, &cb::Desktop::clipboardChanged, [&] {
        if (desktop.ownsClipboard())
            return;
        got = desktop.clipboardData(QStringLiteral("UTF8_STRING")).value_or(QByteArray());
        notified = true;
    });
    QList<QProcess*> owners;
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) {
            const QByteArray text = "xclip change " + QByteArray::number(i);
            notified = false;
            auto* p = new QProcess;
            owners.append(p);
            QElapsedTimer t;
            t.start();
            p->start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                               QStringLiteral("clipboard")});
            p->write(text);
            p->closeWriteChannel();
            if (!waitUntil([&] { return notified && got == text; }, 5000)) {
                state.SkipWithError("no notice");
                break;
            }
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    for (QProcess* p : owners) {
        p->kill();
        p->waitForFinished(1000);
        delete p;
    }
    reportPercentiles(state, ms);
}
BENCHMARK(BM_XclipChangeToTextRead)->Iterations(1)->Unit(benchmark::kMillisecond);

// The target app is built beside the desktop tests; CB_TARGET_APP overrides.
QString targetAppPath()
{
    const QString env = qEnvironmentVariable("CB_TARGET_APP");
    if (!env.isEmpty())
        return env;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../tests/desktop/cb_target_app");
}

void BM_TypeIntoTargetApp(benchmark::State& state)
{
    cb::X11Desktop desktop;
    if (!desktop.isAvailable()) {
        state.SkipWithError("needs an X display");
        return;
    }
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("typed.txt"));
    QProcess app;
    app.start(targetAppPath(), {QStringLiteral("Typing Bench"), out});
    cb::WindowId target = 0;
    waitUntil([&] {
        target = cb::HandleFromTitle(desktop, QStringLiteral("Typing Bench"));
        return target != 0;
    }, 10000);
    if (!target || !cb::MakeWindowActive(desktop, target)) {
        state.SkipWithError("target app did not come up");
        return;
    }
    const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:!?-+()[]");
    QString text;
    for (int i = 0; i < 1000; ++i)
        text += alphabet.at((i * 7 + i / 13) % alphabet.size());
    cb::TSendKeys keys(desktop);
    double seconds = 0;
    bool complete = false;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        keys.SendText(text);
        complete = waitUntil([&] {
            QFile f(out);
            return f.open(QIODevice::ReadOnly) && f.readAll() == text.toUtf8();
        }, 60000);
        seconds = t.nsecsElapsed() / 1e9;
    }
    state.counters["chars_per_s"] = complete ? 1000 / seconds : 0;
    state.counters["complete"] = complete ? 1 : 0;
    app.kill();
    app.waitForFinished(2000);
}
BENCHMARK(BM_TypeIntoTargetApp)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
