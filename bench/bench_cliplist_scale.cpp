// The clip list over a generated history of a million clips (make history
// N=1000000 DIR=...; CB_HISTORY names the folder or the file, default
// build/history): opening the category (first screen painted), Ctrl+End,
// scrollbar jumps into the middle, and sorting by Name, Size and Date, each as median and p95, with the memory
// the listed category costs. The first run moves every clip of the history
// into its default category, so that one category holds all of them.
#include "PanesWorld.h"
#include "browse/BrowsePanes.h"
#include "capture/ClipCreator.h"
#include "output/ClipSearch.h"
#include "platform/sim/ScriptedPrompter.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/Preferences.h"
#include "store/SchemaUpgrade.h"
#include "store/SessionState.h"
#include "store/SettingsTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTreeView>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kRuns = 15;

qint64 procStatusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

QString historyPath()
{
    QString p = qEnvironmentVariable("CB_HISTORY", QStringLiteral("build/history"));
    if (QFileInfo(p).isDir())
        p += QStringLiteral("/cuttlebox.db3");
    return p;
}

struct World : cbtest::PanesWorld {
    qint64 big = 0;
    qint64 small = 0;
    qint64 rows = 0;
    bool ok = false;

    World()
    {
        const QString path = historyPath();
        if (!QFileInfo::exists(path)) {
            std::fprintf(stderr, "no history at %s: make history N=1000000 DIR=... and set CB_HISTORY\n",
                         qPrintable(path));
            return;
        }
        QElapsedTimer t;
        t.start();
        openStore(path, [](const QString& phase) { std::fprintf(stderr, "\r%s", qPrintable(phase)); });
        if (t.elapsed() > 1000)
            std::fprintf(stderr, "\nupgrade (sort keys built once): %.1f s\n", t.elapsed() / 1000.0);
        // The largest category, and a small one to stand in between.
        big = store.scalar(QStringLiteral("SELECT CatID FROM CLIPDATA GROUP BY CatID ORDER BY COUNT(*) DESC LIMIT 1"))
                  .toLongLong();
        const qint64 total = store.scalar(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA")).toLongLong();
        if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA WHERE CatID=?"), {big}).toLongLong() < total) {
            std::fprintf(stderr, "moving every clip into category %lld (once)\n", static_cast<long long>(big));
            cb::ClipStore::Transaction tx(store);
            store.exec(QStringLiteral("UPDATE CLIPDATA SET CatID=? WHERE CatID<>?"), {big, big});
            tx.commit();
        }
        store.exec(QStringLiteral("INSERT INTO CATEGORIES (PARENTID, CATNAME, PURGEOPTS) "
                                  "SELECT 0, 'Bench small', 'N00000' WHERE NOT EXISTS "
                                  "(SELECT 1 FROM CATEGORIES WHERE CATNAME='Bench small')"));
        small = store.scalar(QStringLiteral("SELECT ROWID FROM CATEGORIES WHERE CATNAME='Bench small'")).toLongLong();
        store.exec(QStringLiteral("DELETE FROM CATS"));
        makePanes();
        panes->loadCategoryTree();
        // A shown window: a hidden one lays out and scrolls nothing.
        window->resize(1000, 600);
        panes->clipList()->resize(1000, 600);
        window->show();
        QApplication::processEvents();
        rows = store.scalar(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA WHERE CatID=?"), {big}).toLongLong();
        ok = true;
    }

    void select(qint64 id)
    {
        cb::CategoryModel* m = panes->categoryModel();
        panes->categoryTree()->selectionModel()->setCurrentIndex(m->indexOf(m->findById(id)),
                                                                 QItemSelectionModel::ClearAndSelect);
    }
    void paint() const
    {
        const QPixmap shot = panes->clipList()->grab();
        benchmark::DoNotOptimize(shot);
    }
};

World* g_world = nullptr;

World& world()
{
    if (!g_world) {
        g_world = new World;
        qAddPostRoutine([] {
            delete g_world;
            g_world = nullptr;
        });
    }
    return *g_world;
}

void report(benchmark::State& state, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))];
    state.counters["rows"] = double(world().rows);
}

// Each run: a small category in between (untimed), then the big one until
// its first screen is painted.
void BM_OpenCategory1M(benchmark::State& state)
{
    World& w = world();
    if (!w.ok) {
        state.SkipWithError("no generated history");
        return;
    }
    w.select(w.small);
    QApplication::processEvents();
    const qint64 rssBefore = procStatusKb("VmRSS");
    std::vector<double> ms;
    for (auto _ : state) {
        for (int i = 0; i < kRuns; ++i) {
            w.select(w.small);
            QApplication::processEvents();
            QElapsedTimer t;
            t.start();
            w.select(w.big);
            w.paint();
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    state.counters["rss_delta_MB"] = double(procStatusKb("VmRSS") - rssBefore) / 1024.0;
    state.counters["pages"] = w.panes->clipModel()->pagesInMemory();
    report(state, ms);
}
BENCHMARK(BM_OpenCategory1M)->Unit(benchmark::kMillisecond)->Iterations(1);

// Ctrl+End on the freshly opened list: the last rows painted.
void BM_CtrlEnd1M(benchmark::State& state)
{
    World& w = world();
    if (!w.ok) {
        state.SkipWithError("no generated history");
        return;
    }
    QTreeView* list = w.panes->clipList();
    std::vector<double> ms;
    for (auto _ : state) {
        for (int i = 0; i < kRuns; ++i) {
            w.select(w.small);
            w.select(w.big);
            // The user's place in the list: its first row.
            list->setCurrentIndex(w.panes->clipModel()->index(0, 0));
            w.paint();
            QApplication::processEvents();
            QElapsedTimer t;
            t.start();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
            QApplication::sendEvent(list, &press);
            w.paint();
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            if (list->currentIndex().row() != w.panes->clipModel()->rowCount() - 1)
                state.SkipWithError("Ctrl+End did not reach the last row");
        }
    }
    // CB_BENCH_SHOT=file.png keeps a picture of the list's last rows to look at.
    if (const QString shot = qEnvironmentVariable("CB_BENCH_SHOT"); !shot.isEmpty())
        list->grab().save(shot);
    report(state, ms);
}
BENCHMARK(BM_CtrlEnd1M)->Unit(benchmark::kMillisecond)->Iterations(1);

// The scrollbar's thumb dropped at places across the list, each until the
// rows there are painted: the pager reads from the nearest end it knows.
void BM_ScrollbarJump1M(benchmark::State& state)
{
    World& w = world();
    if (!w.ok) {
        state.SkipWithError("no generated history");
        return;
    }
    QTreeView* list = w.panes->clipList();
    QScrollBar* bar = list->verticalScrollBar();
    std::vector<double> ms;
    for (auto _ : state) {
        w.select(w.small);
        w.select(w.big);
        w.paint();
        QApplication::processEvents();
        for (int i = 0; i < kRuns; ++i) {
            // Spread over the list, never twice at the same place.
            const double at = (i * 7 % kRuns + 0.5) / kRuns;
            QElapsedTimer t;
            t.start();
            bar->setValue(int(bar->maximum() * at));
            w.paint();
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    report(state, ms);
}
BENCHMARK(BM_ScrollbarJump1M)->Unit(benchmark::kMillisecond)->Iterations(1);

// A header click on the list as loaded (newest first) with its first clip
// selected, until painted: the selected clip follows its row, so its place
// in the new order is counted.
void BM_Sort1M(benchmark::State& state)
{
    World& w = world();
    if (!w.ok) {
        state.SkipWithError("no generated history");
        return;
    }
    const int section = int(state.range(0));
    QHeaderView* header = w.panes->clipList()->header();
    const qint64 rssBefore = procStatusKb("VmRSS");
    std::vector<double> ms;
    for (auto _ : state) {
        for (int i = 0; i < kRuns; ++i) {
            w.select(w.small);
            w.select(w.big);
            w.paint();
            QTreeView* list = w.panes->clipList();
            list->selectionModel()->setCurrentIndex(list->model()->index(0, 0),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            QApplication::processEvents();
            QElapsedTimer t;
            t.start();
            emit header->sectionClicked(section);
            w.paint();
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    state.counters["rss_delta_MB"] = double(procStatusKb("VmRSS") - rssBefore) / 1024.0;
    report(state, ms);
}
BENCHMARK(BM_Sort1M)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

// Text search over every clip of the history through the derived search
// text: a needle found in a few thousand clips (inside their serials), and
// one found in none.
void BM_TextSearch1M(benchmark::State& state, const QString& needle)
{
    World& w = world();
    if (!w.ok) {
        state.SkipWithError("no generated history");
        return;
    }
    std::vector<double> ms;
    qsizetype hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRuns; ++i) {
            QElapsedTimer t;
            t.start();
            const QList<cb::ClipRecord> found = cb::searchClips(w.store, cb::SearchField::Text, needle, std::nullopt);
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            hits = found.size();
        }
    }
    report(state, ms);
    state.counters["hits"] = double(hits);
}
BENCHMARK_CAPTURE(BM_TextSearch1M, three_chars, QStringLiteral("742"))->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_TextSearch1M, absent_three_chars, QStringLiteral("qzx"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
