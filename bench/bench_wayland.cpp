// The Wayland backend on headless sway (run under scripts/waysession.sh):
// another client's clipboard change to the clip committed in the database,
// how many changes of a fast burst are captured, and typing into another
// program through the virtual keyboard. The same figures on X11 are in
// bench_capture and bench_desktop.
//   scripts/waysession.sh build/bench/bench_wayland
#include "CaptureParts.h"
#include "platform/HeapTuning.h"
#include "platform/SendKeys.h"
#include "platform/WindowSearch.h"
#include "platform/wayland/WaylandDesktop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace {

qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool spinUntil(const std::function<bool()>& cond, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.start(20);
    while (!cond()) {
        if (deadline.hasExpired())
            return cond();
        QCoreApplication::eventDispatcher()->processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

QString buildTool(const char* variable, const QString& relative)
{
    const QString env = qEnvironmentVariable(variable);
    return env.isEmpty() ? QCoreApplication::applicationDirPath() + relative : env;
}

struct Rig : cbtest::CaptureParts {
    cb::WaylandDesktop desktop;
    int captured = 0;
    qint64 capturedAtNs = 0;
    Rig()
    {
        cb::keepLargeBlocksForReuse();
        openStore();
        startCycle(desktop);
        QObject::connect(cycle.get(), &cb::CaptureCycle::clipCaptured, [this](qint64) {
            capturedAtNs = monotonicNs();
            ++captured;
        });
    }
    ~Rig() { cycle.reset(); }
    qint64 countLike(const QString& prefix) const
    {
        return store.scalar(QStringLiteral("SELECT COUNT(DISTINCT Name) FROM CLIPDATA WHERE Name LIKE ?"),
                            {prefix + QLatin1Char('%')}).toLongLong();
    }
};

struct Tool {
    QProcess process;
    QByteArray output;
    bool start(const QString& program, const QStringList& args)
    {
        process.start(program, args);
        return process.waitForStarted(5000);
    }
    std::optional<QByteArray> line(const QByteArray& word, int timeoutMs)
    {
        std::optional<QByteArray> found;
        spinUntil([&] {
            output += process.readAllStandardOutput();
            const qsizetype at = output.indexOf(word);
            if (at < 0)
                return process.state() == QProcess::NotRunning;
            const qsizetype nl = output.indexOf('\n', at);
            if (nl < 0)
                return false;
            found = output.mid(at + word.size(), nl - at - word.size()).trimmed();
            output.remove(0, nl + 1);
            return true;
        }, timeoutMs);
        return found;
    }
    ~Tool()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill(); // by its own PID
            process.waitForFinished(2000);
        }
    }
};

QString copier() { return buildTool("CB_WL_COPIER", QStringLiteral("/../tests/desktop_wayland/cb_wl_copier")); }

void BM_Wayland_ChangeToClip_Text1KB(benchmark::State& state)
{
    Rig rig;
    if (!rig.desktop.isAvailable()) {
        state.SkipWithError("no Wayland compositor with data-control (run under scripts/waysession.sh)");
        return;
    }
    QByteArray text = "Sample @N@: ";
    while (text.size() < 1024)
        text += "the quick brown fox jumps over the lazy dog. ";
    const QString file = rig.dir.filePath(QStringLiteral("text1k"));
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(text.left(1024));
    out.close();
    Tool tool;
    if (!tool.start(copier(), {QStringLiteral("series"), QStringLiteral("text/plain;charset=utf-8=") + file})
        || !tool.line("READY", 5000)) {
        state.SkipWithError("cb_wl_copier did not start");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            const int before = rig.captured;
            tool.process.write("\n");
            const auto set = tool.line("SET ", 5000);
            if (!set || !spinUntil([&] { return rig.captured > before; }, 5000)) {
                state.SkipWithError("change not captured");
                return;
            }
            ms.push_back(double(rig.capturedAtNs - set->toLongLong()) / 1e6);
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, size_t(ms.size() * 0.95))];
    state.counters["samples"] = double(ms.size());
}

void BM_Wayland_BurstLoss(benchmark::State& state)
{
    const int intervalMs = int(state.range(0));
    const int count = 1000;
    Rig rig;
    if (!rig.desktop.isAvailable()) {
        state.SkipWithError("no Wayland compositor with data-control (run under scripts/waysession.sh)");
        return;
    }
    const QString prefix = QStringLiteral("wlburst%1ms-").arg(intervalMs);
    int lost = 0;
    QObject::connect(rig.cycle.get(), &cb::CaptureCycle::copyLost, [&](quint64 n) { lost = int(n); });
    for (auto _ : state) {
        Tool tool;
        if (!tool.start(copier(), {QStringLiteral("burst"), prefix, QString::number(count), QString::number(intervalMs)})) {
            state.SkipWithError("cb_wl_copier did not start");
            return;
        }
        tool.line("DONE", count * intervalMs * 4 + 10000);
        int seen = -1;
        while (seen != rig.captured) {
            seen = rig.captured;
            spinUntil([] { return false; }, 1000);
        }
    }
    const qint64 got = rig.countLike(prefix);
    state.counters["captured_pct"] = 100.0 * double(got) / count;
    state.counters["counted_unread"] = lost;
    state.counters["silently_lost"] = double(count - got - lost);
}

void BM_Wayland_TypeIntoTarget(benchmark::State& state)
{
    cb::WaylandDesktop desktop;
    if (!desktop.isAvailable() || !desktop.hasVirtualKeyboard()) {
        state.SkipWithError("no Wayland compositor with a virtual keyboard");
        return;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("typed.txt"));
    Tool target;
    const QString title = QStringLiteral("Typing Bench");
    if (!target.start(buildTool("CB_TARGET_APP", QStringLiteral("/../tests/desktop/cb_target_app")), {title, file})
        || !target.line("ACTIVE", 15000)) {
        state.SkipWithError("target did not start");
        return;
    }
    cb::WindowId window = 0;
    spinUntil([&] { return (window = cb::HandleFromTitle(desktop, title)) != 0; }, 5000);
    cb::MakeWindowActive(desktop, window);
    // 100 characters, a fifth of them outside ASCII.
    QString text;
    for (int i = 0; text.size() < 100; ++i)
        text += i % 5 == 4 ? QStringLiteral("é") : QString(QChar(u'a' + i % 26));
    QString all;
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        cb::TSendKeys keys(desktop);
        keys.SendText(text);
        all += text;
        const bool arrived = spinUntil([&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) && QString::fromUtf8(f.readAll()) == all;
        }, 10000);
        if (!arrived) {
            state.SkipWithError("typed text did not arrive");
            return;
        }
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["chars_per_s"] = 100.0 / (ms[ms.size() / 2] / 1000.0);
    state.counters["median_ms"] = ms[ms.size() / 2];
}

} // namespace

BENCHMARK(BM_Wayland_ChangeToClip_Text1KB)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wayland_BurstLoss)->Arg(5)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wayland_TypeIntoTarget)->Iterations(10)->Unit(benchmark::kMillisecond);
