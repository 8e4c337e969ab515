// Recall on a real X server (run under scripts/xsession.sh): from a clip
// hotkey pressed with xdotool to the text arriving in the target app, over
// 100 presses each:
//  - action 1 (paste a short text), median and p95 in ms;
//  - action 2 (type a 100-character text), median and p95 in ms and the
//    characters per second of the median press.
// The time includes starting xdotool, so it is an upper bound.
#include "paste/ClipPaster.h"
#include "paste/HotkeyManager.h"
#include "platform/EventLoopWait.h"
#include "platform/WindowSearch.h"
#include "platform/x11/X11Desktop.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/Preferences.h"
#include "store/SchemaUpgrade.h"
#include "store/SessionState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFont>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

bool waitUntil(const std::function<bool()>& cond, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > timeoutMs)
            return false;
        // Sleeps between looks: a busy poll would take a core from the
        // target app and the X server on a small machine.
        cb::letEventsRunFor(1);
    }
    return true;
}

QString targetAppPath()
{
    const QString env = qEnvironmentVariable("CB_TARGET_APP");
    if (!env.isEmpty())
        return env;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../tests/desktop/cb_target_app");
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A store with one hotkey clip, the recall parts over the X desktop, and the
// target app in front.
struct Rig {
    cb::X11Desktop desktop;
    QTemporaryDir dir;
    cb::ClipStore store;
    cb::SessionState session;
    cb::Preferences prefs;
    cb::TextBuffer editCache;
    cb::PictureBuffer imageCache;
    std::unique_ptr<cb::ClipPaster> paster;
    std::unique_ptr<cb::HotkeyManager> hotkeys;
    QProcess app;
    QString out;
    cb::WindowId target = 0;

    bool setUp(const QString& text, int action)
    {
        if (!desktop.isAvailable())
            return false;
        store.open(dir.filePath(QStringLiteral("cuttlebox.db3")));
        cb::upgradeDatabase(store);
        cb::TextBuffer b;
        b.setRich(true);
        b.setPlainText(text, QFont(QStringLiteral("Arial"), 10));
        cb::ClipRecord r;
        r.catId = 1;
        r.name = QStringLiteral("bench");
        r.type = QStringLiteral("Text");
        r.date = QStringLiteral("01/02/2026 10:00:00");
        const qint64 id = cb::insertClip(store, r, b.saveContent());
        store.exec(QStringLiteral("UPDATE CLIPDATA SET HotkeyChars='1P', HotkeyAction=? WHERE ROWID=?"), {action, id});
        paster = std::make_unique<cb::ClipPaster>(desktop, store, session, prefs, editCache, imageCache);
        hotkeys = std::make_unique<cb::HotkeyManager>(desktop, store, session, *paster);
        hotkeys->install();
        hotkeys->RegisterClipHotkeys();
        if (hotkeys->clipHotkeys().isEmpty() || !hotkeys->clipHotkeys().first().registered)
            return false;
        out = dir.filePath(QStringLiteral("target.txt"));
        app.start(targetAppPath(), {QStringLiteral("Recall Bench"), out});
        waitUntil([&] { return (target = cb::HandleFromTitle(desktop, QStringLiteral("Recall Bench"))) != 0; }, 10000);
        return target && cb::MakeWindowActive(desktop, target);
    }

    ~Rig()
    {
        if (hotkeys)
            hotkeys->unregisterAll();
        app.kill();
        app.waitForFinished(2000);
    }
};

void report(benchmark::State& state, std::vector<double>& ms, int chars)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    state.counters["presses"] = double(ms.size());
    if (chars > 1)
        state.counters["chars_per_s"] = chars / (median / 1000.0);
}

void run(benchmark::State& state, const QString& text, int action)
{
    Rig rig;
    if (!rig.setUp(text, action)) {
        state.SkipWithError("needs an X display, a free Ctrl+Alt+P and the target app");
        return;
    }
    std::vector<double> ms;
    const QByteArray piece = text.toUtf8();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            const QByteArray expected = piece.repeated(i + 1);
            QElapsedTimer t;
            t.start();
            QProcess::startDetached(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+alt+p")});
            if (!waitUntil([&] { return fileBytes(rig.out) == expected; }, 10000)) {
                const std::string why = "the text did not arrive at press " + std::to_string(i) + ": '"
                    + fileBytes(rig.out).right(40).toStdString() + "'";
                state.SkipWithError(why.c_str());
                return;
            }
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    report(state, ms, int(text.size()));
}

void BM_HotkeyPasteToTarget(benchmark::State& state)
{
    run(state, QStringLiteral("x"), 1);
}
BENCHMARK(BM_HotkeyPasteToTarget)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HotkeyType100Characters(benchmark::State& state)
{
    const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:-+");
    QString text;
    for (int i = 0; i < 99; ++i)
        text += alphabet.at((i * 7 + i / 13) % alphabet.size());
    // Ends with a line break: each press types a line of its own, so the
    // target lays out one short line per key instead of re-laying out one
    // paragraph grown to 10,000 characters (its cost, not ours).
    text += QLatin1Char('\n');
    run(state, text, 2);
}
BENCHMARK(BM_HotkeyType100Characters)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
