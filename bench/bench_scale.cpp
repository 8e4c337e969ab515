// Scale: storing one captured 1 KB text into a large history, and what a
// history of 1 KB texts costs on disk. CB_SCALE_HISTORY names a database to
// store into (a copy: clips are added to it), such as one written by
// `make history`; without it a history of 20,000 clips is made first.
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/SchemaUpgrade.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace cb;

namespace {

// About 1 KB of words, different for every seed.
QString kilobyteText(quint32 seed)
{
    static const char* const words[] = {"clip", "history", "window", "paste", "kernel", "build", "report", "figure",
                                        "meeting", "invoice", "address", "server", "Grüße", "naïve", "测试", "данные"};
    QRandomGenerator rng(seed);
    QString s;
    while (s.size() < 1000)
        s += QString::fromUtf8(words[rng.bounded(16)]) + QString::number(rng.bounded(1000)) + QLatin1Char(' ');
    return s.left(1024);
}

ClipRecord record(int i, qint64 size)
{
    ClipRecord r;
    r.catId = 2;
    r.name = QStringLiteral("Clip %1").arg(i);
    r.size = size;
    r.date = QStringLiteral("12/16/2026 10:34:05 AM");
    r.window = QStringLiteral("Terminal - user@host: ~/projects");
    r.type = QStringLiteral("Text");
    return r;
}

// As capture stores a text: the RTF of the plain-text font, with its
// derived search text.
void storeText(ClipStore& store, const QString& text, int i, TextBuffer& buffer)
{
    buffer.setRich(true);
    buffer.setPlainText(text, QFont(QStringLiteral("Arial"), 10));
    const QByteArray content = buffer.saveContent();
    insertClip(store, record(i, content.size()), content, &text);
}

void fill(ClipStore& store, int clips)
{
    TextBuffer buffer;
    for (int done = 0; done < clips;) {
        ClipStore::Transaction tx(store);
        for (int k = 0; k < 1000 && done < clips; ++k, ++done)
            storeText(store, kilobyteText(quint32(done)), done, buffer);
        tx.commit();
    }
}

void BM_StoreTextClipIntoHistory(benchmark::State& state)
{
    QTemporaryDir dir;
    ClipStore store;
    const QByteArray given = qgetenv("CB_SCALE_HISTORY");
    store.open(given.isEmpty() ? dir.filePath(QStringLiteral("cuttlebox.db3")) : QString::fromLocal8Bit(given));
    upgradeDatabase(store);
    if (given.isEmpty())
        fill(store, 20000);
    state.counters["history_clips"] = double(store.scalar(QStringLiteral("SELECT max(ROWID) FROM CLIPDATA")).toLongLong());
    TextBuffer buffer;
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        const QString text = kilobyteText(quint32(900000 + i));
        QElapsedTimer t;
        t.start();
        storeText(store, text, ++i, buffer);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))];
}
BENCHMARK(BM_StoreTextClipIntoHistory)->Iterations(200)->Unit(benchmark::kMillisecond);

// The file, indexes and derived search text included, against the raw text.
void BM_DatabaseSize1KBText(benchmark::State& state)
{
    const int clips = int(state.range(0));
    double ratio = 0, megabytes = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cuttlebox.db3"));
        {
            ClipStore store;
            store.open(path);
            upgradeDatabase(store);
            fill(store, clips);
            store.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        const qint64 bytes = QFileInfo(path).size();
        megabytes = double(bytes) / 1e6;
        ratio = double(bytes) / (double(clips) * 1024.0);
    }
    state.counters["file_MB"] = megabytes;
    state.counters["size_per_raw_text"] = ratio;
}
BENCHMARK(BM_DatabaseSize1KBText)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
