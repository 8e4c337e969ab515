// Clip store throughput: storing text clips one transaction at a time, and
// listing a large category with one query.
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/SchemaUpgrade.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace cb;

namespace {

ClipRecord textClip(qint64 cat, int i)
{
    ClipRecord r;
    r.catId = cat;
    r.name = QStringLiteral("Clip number %1 with a name of ordinary length").arg(i);
    r.date = QStringLiteral("12/16/2026 10:34:05 AM");
    r.window = QStringLiteral("Terminal - user@host: ~/projects");
    r.type = QStringLiteral("Text");
    return r;
}

QByteArray textContent()
{
    TextBuffer b;
    b.setRich(true);
    b.setPlainText(QStringLiteral("The quick brown fox jumps over the lazy dog. ").repeated(8), QFont("Arial", 10));
    return b.saveContent();
}

// 10,000 text clips, each row and content in its own transaction, as capture
// stores them.
void BM_InsertTextClips(benchmark::State& state)
{
    const QByteArray content = textContent();
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<QTemporaryDir>();
        auto store = std::make_unique<ClipStore>();
        store->open(dir->filePath("cuttlebox.db3"));
        upgradeDatabase(*store);
        state.ResumeTiming();
        for (int i = 0; i < 10000; ++i) {
            ClipRecord r = textClip(2, i);
            r.size = content.size();
            insertClip(*store, r, content);
        }
        // Closing the store and removing its folder are not storing clips.
        state.PauseTiming();
        store.reset();
        dir.reset();
        state.ResumeTiming();
    }
    state.counters["clips/s"] = benchmark::Counter(10000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InsertTextClips)->Unit(benchmark::kMillisecond)->Iterations(3);

// Listing a category of 100,000 clips (among 110,000), no content read.
void BM_ClipsInCategory(benchmark::State& state)
{
    QTemporaryDir dir;
    ClipStore store;
    store.open(dir.filePath("cuttlebox.db3"));
    upgradeDatabase(store);
    {
        ClipStore::Transaction tx(store);
        const QByteArray content = textContent();
        for (int i = 0; i < 110000; ++i)
            insertClip(store, textClip(i % 11 == 0 ? 3 : 2, i), content);
        tx.commit();
    }
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<ClipRecord> list = clipsInCategory(store, 2);
        rows = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ClipsInCategory)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

#include "store/ClipDate.h"

namespace {

// Sorting by date parses every row's stored date text.
void BM_ClipDateSortKey(benchmark::State& state)
{
    const QLocale locale("en_US");
    QStringList texts;
    for (int i = 0; i < 1000; ++i)
        texts << clipDateText(QDateTime(QDate(2026, 1 + i % 12, 1 + i % 28), QTime(i % 24, i % 60, i % 59)), locale);
    for (auto _ : state) {
        qint64 sum = 0;
        for (const QString& t : texts)
            sum += clipDateSortKey(t, locale);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["dates/s"] = benchmark::Counter(1000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClipDateSortKey)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The same with a parser prepared once, as a list model sorting by date does.
void BM_ClipDateParserSortKey(benchmark::State& state)
{
    const QLocale locale("en_US");
    const ClipDateParser parser(locale);
    QStringList texts;
    for (int i = 0; i < 1000; ++i)
        texts << clipDateText(QDateTime(QDate(2026, 1 + i % 12, 1 + i % 28), QTime(i % 24, i % 60, i % 59)), locale);
    for (auto _ : state) {
        qint64 sum = 0;
        for (const QString& t : texts)
            sum += parser.sortKey(t);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["dates/s"] = benchmark::Counter(1000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClipDateParserSortKey)->Unit(benchmark::kMillisecond);

} // namespace
