// Clip text search over a large history through the derived search table,
// the cost the derived text adds to storing a clip, and opening a large RTF
// clip in the editor.
#include "output/ClipSearch.h"
#include "platform/sim/ScriptedPrompter.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/Preferences.h"
#include "store/SchemaUpgrade.h"
#include "store/SearchText.h"
#include "store/SessionState.h"
#include "viewer/ClipEditor.h"
#include "viewer/ClipViewer.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace cb;

namespace {

const char* const kWords[] = {"invoice", "meeting", "quarterly", "report", "the", "and", "server", "deploy",
                              "Привет", "мир", "東京", "天気", "password", "reset", "build", "release", "notes",
                              "customer", "order", "shipping", "address", "monday", "friday", "draft"};

QString randomText(QRandomGenerator& rng, int chars)
{
    QString s;
    while (s.size() < chars) {
        s += QString::fromUtf8(kWords[rng.bounded(int(std::size(kWords)))]);
        s += rng.bounded(12) == 0 ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    return s;
}

ClipRecord record(qint64 cat, const QString& type, qint64 size)
{
    ClipRecord r;
    r.catId = cat;
    r.name = QStringLiteral("Clip");
    r.size = size;
    r.date = QStringLiteral("12/16/2026 10:34:05 AM");
    r.window = QStringLiteral("Editor");
    r.type = type;
    return r;
}

// 100,000 clips of about 1 KB: plain text, rich text, file lists and small
// pictures; made once per run.
struct History {
    QTemporaryDir dir;
    ClipStore store;
    History()
    {
        store.open(dir.filePath(QStringLiteral("cuttlebox.db3")));
        upgradeDatabase(store);
        QRandomGenerator rng(7);
        const QByteArray picture = QByteArray("BM") + QByteArray(1022, '\x41');
        ClipStore::Transaction tx(store);
        for (int i = 0; i < 100000; ++i) {
            const int kind = i % 10;
            const QString text = randomText(rng, 400 + int(rng.bounded(1200)));
            if (kind == 9) {
                insertClip(store, record(2, QStringLiteral("Bitmap"), picture.size()), picture);
            } else if (kind == 8) {
                const QString files = QStringLiteral("/home/user/documents/report %1.pdf\r\n").arg(i);
                insertClip(store, record(2, QStringLiteral("Drop Files"), files.size()), files.toUtf8());
            } else if (kind % 2 == 0) {
                // Rich text: the plain text is what capture hands in.
                const QByteArray rtf = "{\\rtf1\\ansi\\uc1 " + text.toUtf8() + "\\par}";
                insertClip(store, record(2, QStringLiteral("RTF"), rtf.size()), rtf, &text);
            } else {
                insertClip(store, record(2, QStringLiteral("Text"), text.size()), text.toUtf8(), &text);
            }
        }
        tx.commit();
    }
};

History& history()
{
    static History h;
    return h;
}

void BM_TextSearch(benchmark::State& state, const QString& needle)
{
    History& h = history();
    qsizetype hits = 0;
    for (auto _ : state) {
        const QList<ClipRecord> found = searchClips(h.store, SearchField::Text, needle, std::nullopt);
        hits = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["hits"] = double(hits);
}
BENCHMARK_CAPTURE(BM_TextSearch, one_char, QStringLiteral("q"))->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_TextSearch, three_chars, QStringLiteral("Мир"))->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_TextSearch, ten_chars, QStringLiteral("report mon"))->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_TextSearch, absent_ten_chars, QStringLiteral("zqxjkvbwpy"))->Unit(benchmark::kMillisecond)->Iterations(10);

// One captured 1 KB text clip, its row and content in one transaction, with
// and without the derived text (the table dropped: its write is refused at
// once).
void BM_StoreTextClip(benchmark::State& state)
{
    const bool derived = state.range(0) != 0;
    QTemporaryDir dir;
    ClipStore store;
    store.open(dir.filePath(QStringLiteral("cuttlebox.db3")));
    upgradeDatabase(store);
    if (!derived)
        dropSearchTable(store);
    QRandomGenerator rng(3);
    TextBuffer b;
    b.setRich(true);
    b.setPlainText(randomText(rng, 1024), QFont(QStringLiteral("Arial"), 10));
    const QByteArray content = b.saveContent();
    const QString plain = b.plainText();
    for (auto _ : state)
        insertClip(store, record(2, QStringLiteral("Text"), content.size()), content, &plain);
}
BENCHMARK(BM_StoreTextClip)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// Opening a 1 MB RTF clip in the editor (the viewer loads it, the editor
// makes it editable).
void BM_OpenLargeRtfInEditor(benchmark::State& state)
{
    QTemporaryDir dir;
    ClipStore store;
    store.open(dir.filePath(QStringLiteral("cuttlebox.db3")));
    upgradeDatabase(store);
    QRandomGenerator rng(5);
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    while (rtf.size() < 1024 * 1024) {
        rtf += "{\\b " + randomText(rng, 40).toUtf8().replace('\n', ' ') + "}";
        rtf += randomText(rng, 300).toUtf8().replace('\n', ' ') + "\\par\n";
    }
    rtf += "}";
    const qint64 id = insertClip(store, record(2, QStringLiteral("RTF"), rtf.size()), rtf);
    const qint64 other = insertClip(store, record(2, QStringLiteral("Text"), 3), QByteArray("abc"));
    SessionState session;
    Preferences prefs;
    ScriptedPrompter prompter;
    ClipViewer viewer(store, session, prefs, prompter);
    ClipEditor editor(viewer, store, prompter);
    editor.setLiveSpelling(true);
    viewer.resize(800, 600);
    viewer.show();
    for (auto _ : state) {
        state.PauseTiming();
        viewer.showClip(other);
        state.ResumeTiming();
        viewer.showClip(id);
        QCoreApplication::processEvents();
    }
    state.counters["bytes"] = double(rtf.size());
}
BENCHMARK(BM_OpenLargeRtfInEditor)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
