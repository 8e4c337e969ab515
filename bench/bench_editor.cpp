// Opening large clips in the clip editor: a 1 MB RTF clip, a text just small
// enough for live spelling, and a 4-million-character text clip, each with
// the longest time the window's event loop was held while it loaded; saving
// the largest back.
#include "BenchText.h"
#include "EditorFixture.h"
#include "platform/sim/ScriptedPrompter.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/Preferences.h"
#include "store/SchemaUpgrade.h"
#include "store/SessionState.h"
#include "viewer/ClipEditor.h"
#include "viewer/ClipViewer.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

using namespace cb;

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

using benchtext::medianOf;
using benchtext::randomText;

// A store with one large clip and a small one to leave it for, and the
// viewer with its editor shown as in the main window (large texts read on a
// worker thread).
struct EditorBench : cbtest::EditorWorld {
    qint64 small = 0;

    EditorBench()
    {
        open({800, 600}, true);
        small = add(QStringLiteral("Text"), QByteArray("abc"));
    }
    // The shown clip is in the editor whole and can be edited.
    bool complete(qint64 id, int chars) const
    {
        return viewer->shownClipId() == id && !edit()->isReadOnly() &&
               edit()->document()->characterCount() - 1 == chars;
    }
    bool laidOut() const
    {
        const QTextBlock last = edit()->document()->lastBlock();
        return last.layout() && last.layout()->lineCount() > 0;
    }
};

struct OpenFigures {
    double completeMs = 0;  // asked to show it until editable with the whole text and drawn
    double laidOutMs = 0;   // until the last line is laid out
    double maxStallMs = 0;  // the longest time the event loop did not run
};

// Asks for the clip from inside the event loop, as a click in the list does,
// and serves the loop until the document is complete and laid out.
OpenFigures openFromEventLoop(EditorBench& b, qint64 id, int chars)
{
    b.viewer->showClip(b.small);
    QCoreApplication::processEvents();
    OpenFigures f;
    const Clock::time_point t0 = Clock::now();
    Clock::time_point last = t0;
    bool done = false;
    bool asked = false;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        f.maxStallMs = std::max(f.maxStallMs, msBetween(last, now));
        last = now;
    });
    ticker.start();
    QTimer::singleShot(0, [&] {
        asked = true;
        b.viewer->showClip(id);
    });
    const Clock::time_point deadline = t0 + std::chrono::seconds(60);
    while (!done && Clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (asked && f.completeMs == 0 && b.complete(id, chars)) {
            QCoreApplication::processEvents(); // the first screen drawn
            f.completeMs = msBetween(t0, Clock::now());
        }
        if (f.completeMs > 0 && b.laidOut()) {
            f.laidOutMs = msBetween(t0, Clock::now());
            done = true;
        }
    }
    const Clock::time_point now = Clock::now();
    f.maxStallMs = std::max(f.maxStallMs, msBetween(last, now));
    return f;
}

// The clip opened once a run; the medians of the runs' figures.
void openEachRun(benchmark::State& state, EditorBench& b, qint64 id, int chars)
{
    std::vector<double> ms;
    std::vector<double> laidOut;
    std::vector<double> stalls;
    for (auto _ : state) {
        const OpenFigures f = openFromEventLoop(b, id, chars);
        ms.push_back(f.completeMs);
        laidOut.push_back(f.laidOutMs);
        stalls.push_back(f.maxStallMs);
    }
    state.counters["median_ms"] = medianOf(ms);
    state.counters["laid_out_ms"] = medianOf(laidOut);
    state.counters["max_stall_ms"] = medianOf(stalls);
}

int charactersOf(const QByteArray& content)
{
    TextBuffer b;
    b.loadContent(content);
    return b.document().characterCount() - 1;
}

QByteArray largeRtf()
{
    QRandomGenerator rng(5);
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    while (rtf.size() < 1024 * 1024) {
        rtf += "{\\b " + randomText(rng, 40).toUtf8().replace('\n', ' ') + "}";
        rtf += randomText(rng, 300).toUtf8().replace('\n', ' ') + "\\par\n";
    }
    rtf += "}";
    return rtf;
}

// Opening a 1 MB RTF clip in the editor (the viewer loads it, the editor
// makes it editable), until it is shown editable.
void BM_OpenLargeRtfInEditor(benchmark::State& state)
{
    EditorBench b;
    b.editor->setLiveSpelling(state.range(0) != 0);
    const QByteArray rtf = largeRtf();
    const int chars = charactersOf(rtf);
    const qint64 id = b.add(QStringLiteral("RTF"), rtf);
    openEachRun(state, b, id, chars);
    state.counters["bytes"] = double(rtf.size());
}
BENCHMARK(BM_OpenLargeRtfInEditor)->ArgName("live_spelling")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// A 4-million-character text clip shown in the editor: how long until it can
// be edited, until it is laid out to its last line, and the longest time the
// window's event loop was held meanwhile.
void BM_OpenHugeTextInEditor(benchmark::State& state)
{
    EditorBench b;
    b.editor->setLiveSpelling(state.range(0) != 0);
    QRandomGenerator rng(9);
    const QByteArray text = randomText(rng, 4 * 1000 * 1000).toUtf8();
    const int chars = charactersOf(text);
    const qint64 id = b.add(QStringLiteral("Text"), text);
    openEachRun(state, b, id, chars);
}
BENCHMARK(BM_OpenHugeTextInEditor)->ArgName("live_spelling")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// A text clip just under the size live spelling marks (250,000 characters),
// with and without live spelling: what marking every word on opening costs.
void BM_OpenMarkableTextInEditor(benchmark::State& state)
{
    EditorBench b;
    b.editor->setLiveSpelling(state.range(0) != 0);
    QRandomGenerator rng(11);
    const QByteArray text = randomText(rng, 250000).toUtf8();
    const int chars = charactersOf(text);
    const qint64 id = b.add(QStringLiteral("Text"), text);
    openEachRun(state, b, id, chars);
}
BENCHMARK(BM_OpenMarkableTextInEditor)->ArgName("live_spelling")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// Saving that clip after a one-character change (leaving the editor).
void BM_SaveHugeTextFromEditor(benchmark::State& state)
{
    EditorBench b;
    QRandomGenerator rng(9);
    const QByteArray text = randomText(rng, 4 * 1000 * 1000).toUtf8();
    const int chars = charactersOf(text);
    const qint64 id = b.add(QStringLiteral("Text"), text);
    openFromEventLoop(b, id, chars);
    std::vector<double> ms;
    for (auto _ : state) {
        QTextCursor c(b.edit()->document());
        c.movePosition(QTextCursor::End);
        c.insertText(QStringLiteral("x"));
        const Clock::time_point t0 = Clock::now();
        if (!b.editor->save())
            state.SkipWithError("the save failed");
        ms.push_back(msBetween(t0, Clock::now()));
    }
    state.counters["median_ms"] = medianOf(ms);
}
BENCHMARK(BM_SaveHugeTextFromEditor)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
