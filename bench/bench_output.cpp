// Export Category List of 100,000 clips to each format, and merging 1,000
// selected 1 KB text clips into a new clip.
#include "browse/ClipListModel.h"
#include "capture/ClipCreator.h"
#include "output/ListExport.h"
#include "output/MergeClips.h"
#include "platform/sim/ScriptedPrompter.h"
#include "store/ClipDate.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/SchemaUpgrade.h"
#include "store/SessionState.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kClips = 100000;
constexpr int kMergeClips = 1000;

struct World {
    QTemporaryDir dir;
    cb::ClipStore store;
    cb::SessionState session;
    cb::TextBuffer editCache;
    cb::PictureBuffer imageCache;
    cb::ScriptedPrompter prompter;
    std::unique_ptr<cb::ClipCreator> creator;
    cb::ClipListModel model;
    QList<cb::MergeItem> mergeItems;

    World()
    {
        store.open(dir.filePath(QStringLiteral("cuttlebox.db3")));
        cb::upgradeDatabase(store);
        creator = std::make_unique<cb::ClipCreator>(store, session, editCache, imageCache, prompter);
        fillList();
        model.load(store, 100, false);
        fillMerge();
    }

    void fillList()
    {
        sqlite3* db = store.handle();
        cb::ClipStore::Transaction tx(store);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO CLIPDATA (CatID, Name, Size, Date, Window, Type, URL, HotkeyChars) "
                           "VALUES (100,?,?,?,?,?,?,'')",
                           -1, &st, nullptr);
        static const char* types[] = {"Text", "RTF", "Bitmap", "Metafile", "Drop Files"};
        const QDateTime base(QDate(2026, 12, 16), QTime(12, 0, 0));
        for (int i = 0; i < kClips; ++i) {
            const QByteArray name = "Clip " + QByteArray::number(i) + " - notes <b>about</b> the \"plan\"";
            const QByteArray date = cb::clipDateText(base.addSecs(-qint64(i) * 60)).toUtf8();
            const QByteArray window = "Document " + QByteArray::number(i % 300) + " - Text Editor";
            const QByteArray url = i % 10 == 0 ? "https://example.org/page/" + QByteArray::number(i) : QByteArray();
            sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 2, (i * 37) % 50000);
            sqlite3_bind_text(st, 3, date.constData(), int(date.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 4, window.constData(), int(window.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 5, types[i % 5], -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 6, url.constData(), int(url.size()), SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        tx.commit();
    }

    void fillMerge()
    {
        cb::TextBuffer text;
        text.setRich(true);
        QString body;
        while (body.size() < 1000)
            body += QStringLiteral("The quick brown fox jumps over the lazy dog. ");
        body.truncate(1000);
        text.setPlainText(body, QFont(QStringLiteral("Arial"), 10));
        const QByteArray content = text.saveContent();
        for (int i = 0; i < kMergeClips; ++i) {
            cb::ClipRecord r;
            r.catId = 200;
            r.name = QStringLiteral("merge %1").arg(i);
            r.size = body.size();
            r.date = cb::clipDateText(QDateTime::currentDateTime());
            r.type = QStringLiteral("Text");
            mergeItems.append({cb::insertClip(store, r, content), QStringLiteral("Text")});
        }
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

void exportBench(benchmark::State& state, cb::ExportFormat format)
{
    World& w = world();
    const std::vector<int> widths{200, 50, 120, 150, 60, 180, 60, 0}, order{0, 1, 2, 3, 4, 5, 6, 7};
    for (auto _ : state) {
        const cb::ExportTable table = cb::exportTableFrom(w.model, widths, order);
        const QByteArray bytes = cb::exportBytes(table, format);
        benchmark::DoNotOptimize(bytes.constData());
        state.counters["MB"] = double(bytes.size()) / 1e6;
    }
    state.counters["rows"] = w.model.rowCount();
}

// The snapshot of the list alone, shared by the three formats.
void BM_ExportSnapshot100k(benchmark::State& state)
{
    World& w = world();
    const std::vector<int> widths{200, 50, 120, 150, 60, 180, 60, 0}, order{0, 1, 2, 3, 4, 5, 6, 7};
    for (auto _ : state) {
        const cb::ExportTable table = cb::exportTableFrom(w.model, widths, order);
        benchmark::DoNotOptimize(table.rows.data());
    }
}

// Parsing the stored dates alone.
void BM_ExportDateParse100k(benchmark::State& state)
{
    World& w = world();
    for (auto _ : state) {
        const cb::ClipDateParser dates;
        qsizetype n = 0;
        for (int r = 0; r < w.model.rowCount(); ++r)
            n += dates.parse(w.model.rowAt(r).date).isValid();
        benchmark::DoNotOptimize(n);
    }
}

void BM_ExportList100k(benchmark::State& s) { exportBench(s, cb::ExportFormat::List); }
void BM_ExportCsv100k(benchmark::State& s) { exportBench(s, cb::ExportFormat::Delimited); }
void BM_ExportHtml100k(benchmark::State& s) { exportBench(s, cb::ExportFormat::Html); }

// The whole Merge to Clip: texts read and joined, EditCache filled, the
// clip stored.
void BM_MergeToNewClip1000x1KB(benchmark::State& state)
{
    World& w = world();
    for (auto _ : state) {
        const QString merged = cb::mergeClipTexts(w.store, w.mergeItems);
        w.editCache.setRich(true);
        w.editCache.setPlainText(merged, QFont(QStringLiteral("Arial"), 10));
        cb::StoreRequest req;
        req.name = QStringLiteral("Merged Clip");
        req.size = merged.size();
        req.window = QStringLiteral("Cuttlebox");
        req.type = QStringLiteral("Text");
        req.categoryId = 300;
        w.creator->storeNewClip(req);
    }
}

BENCHMARK(BM_ExportSnapshot100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportDateParse100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportList100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportCsv100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportHtml100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MergeToNewClip1000x1KB)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
