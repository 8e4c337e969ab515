// Opening a category of 100,000 clips in the clip list, and sorting it by date.
#include "PanesWorld.h"
#include "browse/BrowsePanes.h"
#include "capture/ClipCreator.h"
#include "platform/sim/ScriptedPrompter.h"
#include "store/ClipDate.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/Preferences.h"
#include "store/SchemaUpgrade.h"
#include "store/SessionState.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kClips = 100000;

// Kilobytes of a /proc/self/status field (VmRSS, VmHWM).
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

struct World : cbtest::PanesWorld {
    qint64 bigCategory = 0;

    World()
    {
        openStore();
        makePanes();
        panes->loadCategoryTree();
        store.exec(QStringLiteral("INSERT INTO CATEGORIES (PARENTID, CATNAME, PURGEOPTS) VALUES(0,'Big','N00000')"));
        bigCategory = store.lastInsertRowId();
        fill();
        store.exec(QStringLiteral("DELETE FROM CATS")); // the tree is rebuilt with "Big" in it
        panes->loadCategoryTree();
        panes->clipList()->resize(1000, 600);
        panes->clipList()->show();
    }

    // One transaction, one prepared statement: 100,000 rows in well under a second.
    void fill()
    {
        sqlite3* db = store.handle();
        cb::ClipStore::Transaction tx(store);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO CLIPDATA (CatID, Name, Size, Date, Window, Type, URL, HotkeyChars) "
                           "VALUES (?,?,?,?,?,?,?,?)",
                           -1, &st, nullptr);
        static const char* types[] = {"Text", "RTF", "Bitmap", "Metafile", "Drop Files"};
        const QDateTime base(QDate(2026, 12, 16), QTime(12, 0, 0));
        for (int i = 0; i < kClips; ++i) {
            // Dates out of step with ROWIDs, so that sorting has work to do.
            const QByteArray name = "Clip " + QByteArray::number(i) + " - notes about the quarterly plan";
            const QByteArray date = cb::clipDateText(base.addSecs(-qint64((i * 7919) % kClips) * 60)).toUtf8();
            const QByteArray window = "Document " + QByteArray::number(i % 300) + " - Text Editor";
            const QByteArray url = i % 10 == 0 ? "https://example.org/page/" + QByteArray::number(i) : QByteArray();
            sqlite3_bind_int64(st, 1, bigCategory);
            sqlite3_bind_text(st, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 3, (i * 37) % 50000);
            sqlite3_bind_text(st, 4, date.constData(), int(date.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 5, window.constData(), int(window.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 6, types[i % 5], -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 7, url.constData(), int(url.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 8, "", 0, SQLITE_STATIC);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        tx.commit();
    }

    void select(qint64 id)
    {
        cb::CategoryModel* m = panes->categoryModel();
        panes->categoryTree()->selectionModel()->setCurrentIndex(m->indexOf(m->findById(id)),
                                                                 QItemSelectionModel::ClearAndSelect);
    }
};

World* g_world = nullptr;

World& world()
{
    if (!g_world) {
        g_world = new World;
        // Torn down while the application still exists.
        qAddPostRoutine([] {
            delete g_world;
            g_world = nullptr;
        });
    }
    return *g_world;
}

void BM_OpenCategory100k(benchmark::State& state)
{
    World& w = world();
    w.select(2);
    w.panes->clipModel()->clear();
    QApplication::processEvents();
    const qint64 rssBefore = procStatusKb("VmRSS");
    const qint64 hwmBefore = procStatusKb("VmHWM");
    bool first = true;
    for (auto _ : state) {
        state.PauseTiming();
        w.select(2); // a small category in between
        QApplication::processEvents();
        state.ResumeTiming();
        w.select(w.bigCategory);
        const QPixmap shot = w.panes->clipList()->grab(); // first rows painted
        benchmark::DoNotOptimize(shot);
        if (first) {
            state.counters["rss_delta_MB"] = double(procStatusKb("VmRSS") - rssBefore) / 1024.0;
            state.counters["hwm_delta_MB"] = double(procStatusKb("VmHWM") - hwmBefore) / 1024.0;
            first = false;
        }
    }
    state.counters["rows"] = w.panes->clipModel()->rowCount();
}
BENCHMARK(BM_OpenCategory100k)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SortByDate100k(benchmark::State& state)
{
    World& w = world();
    w.select(w.bigCategory);
    QHeaderView* header = static_cast<QTreeView*>(w.panes->clipList())->header();
    for (auto _ : state) {
        // Every sort starts from the list as loaded (by ROWID, the dates out
        // of step), not from the order the previous click left.
        state.PauseTiming();
        w.panes->reloadClipList();
        QApplication::processEvents();
        state.ResumeTiming();
        emit header->sectionClicked(2);
        const QPixmap shot = w.panes->clipList()->grab();
        benchmark::DoNotOptimize(shot);
    }
    state.counters["rows"] = w.panes->clipModel()->rowCount();
}
BENCHMARK(BM_SortByDate100k)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

namespace {

// The query and the rows alone, without a view.
void BM_ModelLoadOnly100k(benchmark::State& state)
{
    World& w = world();
    cb::ClipListModel model;
    for (auto _ : state) {
        model.load(w.store, w.bigCategory, false);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_ModelLoadOnly100k)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

namespace {

// The engine's share: stepping the list's query without keeping anything.
void BM_QueryStepOnly100k(benchmark::State& state)
{
    World& w = world();
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(w.store.handle(),
                           "SELECT ROWID, Name, Size, Date, Window, Type, URL, HotkeyChars FROM CLIPDATA "
                           "WHERE CatID=? ORDER BY ROWID DESC",
                           -1, &st, nullptr);
        sqlite3_bind_int64(st, 1, w.bigCategory);
        qint64 bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c : {1, 3, 4, 5, 6, 7})
                bytes += sqlite3_column_bytes16(st, c);
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_QueryStepOnly100k)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
