// Clip text search over a large history through the derived search table,
// and the cost the derived text adds to storing a clip. (Opening large clips
// in the editor: bench_editor.)
#include "BenchText.h"
#include "output/ClipSearch.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/SchemaUpgrade.h"
#include "store/SearchText.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

using namespace cb;

namespace {

using benchtext::medianOf;
using benchtext::randomText;

// What a user looks for is rare in the history: one clip in a thousand
// carries a ticket number, one in a hundred a euro sign.
QString withMarkers(QString text, int i)
{
    if (i % 1000 == 500)
        text.insert(text.size() / 2, QStringLiteral(" ticket QZX-%1 ").arg(i));
    if (i % 100 == 50)
        text.insert(text.size() / 3, QStringLiteral(" 12 \u20AC "));
    return text;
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
    qint64 rawTextChars = 0; // of the text clips, as a user would count them
    History()
    {
        store.open(dir.filePath(QStringLiteral("cuttlebox.db3")));
        upgradeDatabase(store);
        QRandomGenerator rng(7);
        const QByteArray picture = QByteArray("BM") + QByteArray(1022, '\x41');
        ClipStore::Transaction tx(store);
        for (int i = 0; i < 100000; ++i) {
            const int kind = i % 10;
            const QString text = withMarkers(randomText(rng, 400 + int(rng.bounded(1200))), i);
            if (kind < 8)
                rawTextChars += text.size();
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
        markSearchTableInStep(store);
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
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const QList<ClipRecord> found = searchClips(h.store, SearchField::Text, needle, std::nullopt);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        hits = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["hits"] = double(hits);
    state.counters["median_ms"] = medianOf(ms);
}
// What the derived text costs on disk in the mixed history: the search
// tables' pages against the raw text of the text clips, and the whole file's.
void BM_SearchTablesSize(benchmark::State& state)
{
    History& h = history();
    double searchMB = 0, fileMB = 0, rawMB = 0;
    for (auto _ : state) {
        h.store.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        searchMB = h.store
                       .scalar(QStringLiteral("SELECT sum(pgsize) FROM dbstat WHERE name LIKE 'SEARCH%' "
                                              "OR name LIKE 'sqlite_autoindex_SEARCH%'"))
                       .toDouble() /
            1e6;
        fileMB = h.store.scalar(QStringLiteral("SELECT sum(pgsize) FROM dbstat")).toDouble() / 1e6;
        rawMB = double(h.rawTextChars) / 1e6;
    }
    state.counters["search_MB"] = searchMB;
    state.counters["file_MB"] = fileMB;
    state.counters["search_per_raw_text"] = searchMB / rawMB;
    state.counters["file_per_raw_text"] = fileMB / rawMB;
}
BENCHMARK(BM_SearchTablesSize)->Unit(benchmark::kMillisecond)->Iterations(1);

// The check at every start that the derived table can be trusted.
void BM_StartCheck(benchmark::State& state)
{
    History& h = history();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const SearchTableState s = checkSearchTable(h.store);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (s != SearchTableState::InStep)
            state.SkipWithError("the table is not in step");
    }
    state.counters["median_ms"] = medianOf(ms);
}
BENCHMARK(BM_StartCheck)->Unit(benchmark::kMillisecond)->Iterations(20);

// Rare needles (about 100 and 1,000 hits), then common ones whose cost is
// mostly the hundreds of thousands of result rows.
BENCHMARK_CAPTURE(BM_TextSearch, one_char, QStringLiteral("\u20AC"))->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_TextSearch, three_chars, QStringLiteral("qzx"))->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_TextSearch, ten_chars, QStringLiteral("ticket qzx"))->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_TextSearch, absent_ten_chars, QStringLiteral("zqxjkvbwpy"))->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_TextSearch, common_one_char, QStringLiteral("q"))->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_TextSearch, common_three_chars, QStringLiteral("Мир"))->Unit(benchmark::kMillisecond)->Iterations(5);

// What storing a clip was without the derived text: the same clip row and
// content in one transaction, into a file with no search tables or triggers.
qint64 insertClipWithoutSearchText(ClipStore& store, const ClipRecord& r, const QByteArray& content)
{
    ClipStore::Transaction tx(store);
    store.exec(QStringLiteral("INSERT INTO CLIPDATA (CatID, Name, Size, Date, Window, Type, URL, Notes, HotkeyChars, "
                              "HotkeyAction) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {r.catId, r.name, r.size, r.date, r.window, r.type, r.url, QVariant(), QVariant(), QVariant()});
    const qint64 id = store.lastInsertRowId();
    writeClipBlob(store, content, id);
    tx.commit();
    return id;
}

void dropSearchTablesAndTriggers(ClipStore& store)
{
    dropSearchTable(store);
    QStringList triggers;
    for (Query q = store.query(QStringLiteral("SELECT name FROM sqlite_master WHERE name LIKE 'SEARCHPENDING_%'"));
         q.next();)
        triggers << q.text(0);
    for (const QString& t : triggers)
        store.exec(QStringLiteral("DROP TRIGGER ") + t);
    store.exec(QStringLiteral("DROP TABLE SEARCHPENDING"));
    store.exec(QStringLiteral("DROP TABLE SEARCHMARK"));
}

// One captured 1 KB text clip, its row and content in one transaction, into
// a store that keeps the derived text and one that has none (see above),
// taken in turns so both see the same machine.
void BM_StoreTextClip(benchmark::State& state)
{
    QTemporaryDir dir;
    ClipStore with;
    ClipStore without;
    with.open(dir.filePath(QStringLiteral("with.db3")));
    without.open(dir.filePath(QStringLiteral("without.db3")));
    upgradeDatabase(with);
    upgradeDatabase(without);
    dropSearchTablesAndTriggers(without);
    markSearchTableInStep(with);
    QRandomGenerator rng(3);
    TextBuffer b;
    b.setRich(true);
    b.setPlainText(randomText(rng, 1024), QFont(QStringLiteral("Arial"), 10));
    const QByteArray content = b.saveContent();
    const QString plain = b.plainText();
    std::vector<double> withMs;
    std::vector<double> withoutMs;
    auto timed = [&](ClipStore& store, bool derived) {
        const auto t0 = std::chrono::steady_clock::now();
        if (derived)
            insertClip(store, record(2, QStringLiteral("Text"), content.size()), content, &plain);
        else
            insertClipWithoutSearchText(store, record(2, QStringLiteral("Text"), content.size()), content);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    for (auto _ : state) {
        withMs.push_back(timed(with, true));
        withoutMs.push_back(timed(without, false));
    }
    state.counters["with_ms"] = medianOf(withMs);
    state.counters["without_ms"] = medianOf(withoutMs);
    state.counters["extra_ms"] = medianOf(withMs) - medianOf(withoutMs);
}
BENCHMARK(BM_StoreTextClip)->Unit(benchmark::kMillisecond)->Iterations(2000);

} // namespace
