// The paste picker and window routing on a real X server (run under
// scripts/xsession.sh; without a display the picker is measured on the
// simulated desktop and routing is skipped):
//   scripts/xsession.sh build/bench/bench_paste
// - picker hotkey press -> picker on the screen with its rows, over a history
//   of 100,000 clips: median and p95 of 50 presses;
// - routing: clipboard change -> text in the target window, empty scripts,
//   median of 50 changes.
// The target window is tests/desktop/target (cb_target_app); set
// CB_TARGET_APP when it is not in the build tree beside this benchmark.
#include "CaptureParts.h"
#include "paste/PastePicker.h"
#include "paste/WindowRouting.h"
#include "platform/sim/SimDesktop.h"
#include "platform/x11/X11Desktop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kClips = 100000;
constexpr int kHotkeyId = 9001;

qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool spinUntil(const std::function<bool()>& cond, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!cond()) {
        if (deadline.hasExpired())
            return cond();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

QString targetApp()
{
    const QString env = qEnvironmentVariable("CB_TARGET_APP");
    return env.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../tests/desktop/cb_target_app")
                         : env;
}

// Another program's text window, with the file that mirrors its text.
struct Target {
    QProcess process;
    QString file;
    cb::WindowId id = 0;

    Target(const QString& title, const QString& path) : file(path)
    {
        process.start(targetApp(), {title, file});
        QByteArray out;
        spinUntil([&] {
            out += process.readAllStandardOutput();
            return out.contains("ACTIVE") || process.state() == QProcess::NotRunning;
        }, 10000);
        const int at = out.indexOf("WID ");
        if (at >= 0)
            id = out.mid(at + 4, out.indexOf('\n', at) - at - 4).trimmed().toULongLong();
    }
    ~Target()
    {
        process.kill(); // by its own PID
        process.waitForFinished(2000);
    }
    QString text() const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

void fillHistory(cb::ClipStore& store)
{
    sqlite3* db = store.handle();
    cb::ClipStore::Transaction tx(store);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO CLIPDATA (CatID, Name, Size, Date, Window, Type, URL) VALUES (?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    static const char* types[] = {"Text", "RTF", "Bitmap", "Metafile", "Drop Files"};
    for (int i = 0; i < kClips; ++i) {
        const QByteArray name = "Clip " + QByteArray::number(i) + " - notes about the quarterly plan";
        const QByteArray url = i % 10 == 0 ? "https://example.org/" + QByteArray::number(i) : QByteArray();
        // Every seventh clip in the Trash, which the picker leaves out.
        sqlite3_bind_int64(st, 1, i % 7 == 0 ? 1 : 2);
        sqlite3_bind_text(st, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 3, 100);
        sqlite3_bind_text(st, 4, "12/16/2026 12:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 5, "Editor", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 6, types[i % 5], -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 7, url.constData(), int(url.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    tx.commit();
}

void report(benchmark::State& state, std::vector<double> ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    state.counters["max_ms"] = ms.back();
}

void BM_PickerHotkeyToVisible(benchmark::State& state)
{
    cbtest::CaptureParts parts;
    parts.openStore();
    parts.session.trashCategoryId = 1;
    fillHistory(parts.store);

    std::unique_ptr<cb::Desktop> desktop;
    auto x11 = std::make_unique<cb::X11Desktop>();
    const bool real = x11->isAvailable();
    if (real)
        desktop = std::move(x11);
    else
        desktop = std::make_unique<cb::SimDesktop>();
    std::unique_ptr<Target> target;
    if (real) {
        target = std::make_unique<Target>(QStringLiteral("Picker Bench Target"), parts.dir.filePath("target.txt"));
        if (!target->id) {
            state.SkipWithError("the target window did not start");
            return;
        }
    } else {
        auto* sim = static_cast<cb::SimDesktop*>(desktop.get());
        sim->focusWindow(sim->addWindow(QStringLiteral("Editor")));
    }

    cb::PastePicker picker(*desktop, parts.store, parts.prefs, parts.session);
    const cb::KeyCombo combo{Qt::ControlModifier | Qt::AltModifier, Qt::Key_P};
    picker.unregisterPickerHotkey = [&] { desktop->unregisterHotkey(kHotkeyId); };
    picker.registerPickerHotkey = [&] { desktop->registerHotkey(kHotkeyId, combo); };
    picker.registerPickerHotkey();
    QObject::connect(desktop.get(), &cb::Desktop::hotkeyPressed, &picker, [&](int id) {
        if (id == kHotkeyId)
            QTimer::singleShot(0, &picker, &cb::PastePicker::run);
    });
    qint64 pressedAt = 0;
    std::vector<double> ms;
    QObject::connect(&picker, &cb::PastePicker::pickerShown, [&](cb::TfrmCTRLV* form) {
        if (form->LstClips2 && form->rows().size() == 10)
            ms.push_back(double(monotonicNs() - pressedAt) / 1e6);
        form->reject();
    });

    for (auto _ : state) {
        for (int i = 0; i < 50; ++i) {
            bool done = false;
            auto finished = QObject::connect(&picker, &cb::PastePicker::finished, [&] { done = true; });
            // The target has the focus again before the next press.
            if (real)
                spinUntil([&] { return desktop->foregroundWindow() == target->id; }, 2000);
            pressedAt = monotonicNs();
            if (real) {
                for (int key : {int(Qt::Key_Control), int(Qt::Key_Alt), int(Qt::Key_P)})
                    desktop->sendKey(key, true);
                for (int key : {int(Qt::Key_P), int(Qt::Key_Alt), int(Qt::Key_Control)})
                    desktop->sendKey(key, false);
            } else {
                static_cast<cb::SimDesktop*>(desktop.get())->pressHotkey(combo);
            }
            spinUntil([&] { return done; }, 5000);
            QObject::disconnect(finished);
        }
    }
    report(state, ms);
    state.counters["presses_seen"] = double(ms.size());
    state.SetLabel(real ? "X11" : "simulated desktop");
}

void BM_RoutingChangeToTarget(benchmark::State& state)
{
    cbtest::CaptureParts parts;
    parts.openStore();
    cb::X11Desktop desktop;
    if (!desktop.isAvailable()) {
        state.SkipWithError("no X display");
        return;
    }
    Target target(QStringLiteral("Routing Bench Target"), parts.dir.filePath("target.txt"));
    Target editor(QStringLiteral("Routing Bench Editor"), parts.dir.filePath("editor.txt"));
    if (!target.id || !editor.id) {
        state.SkipWithError("the target windows did not start");
        return;
    }
    parts.startCycle(desktop);
    parts.prefs.windowRouting = true;
    parts.prefs.wrSource = cb::anyWindowTitle();
    parts.prefs.wrTitle = QStringLiteral("Routing Bench Target");
    cb::WindowRouter router(desktop, parts.prefs);
    QObject::connect(parts.cycle.get(), &cb::CaptureCycle::clipboardChangeHandled, &router,
                     &cb::WindowRouter::onClipboardChangeHandled);
    qint64 changedAt = 0;
    QObject::connect(&desktop, &cb::Desktop::clipboardChanged, [&] { changedAt = monotonicNs(); });

    std::vector<double> ms;
    QList<QProcess*> owners;
    QString expected;
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i) {
            const QString text = QStringLiteral("routed %1 ").arg(i);
            expected += text;
            QProcess* xclip = new QProcess;
            owners << xclip;
            xclip->start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                                   QStringLiteral("clipboard"), QStringLiteral("-i")});
            xclip->waitForStarted(5000);
            xclip->write(text.toUtf8());
            xclip->closeWriteChannel();
            if (spinUntil([&] { return target.text() == expected; }, 5000) && changedAt)
                ms.push_back(double(monotonicNs() - changedAt) / 1e6);
            // Back in the editor before the next copy.
            spinUntil([&] { return !router.isRouting() && desktop.foregroundWindow() == editor.id; }, 2000);
            changedAt = 0;
        }
    }
    for (QProcess* p : owners) {
        p->kill(); // by its own PID
        p->waitForFinished(2000);
        delete p;
    }
    report(state, ms);
    state.counters["changes_routed"] = double(ms.size());
}

} // namespace

BENCHMARK(BM_PickerHotkeyToVisible)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RoutingChangeToTarget)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
