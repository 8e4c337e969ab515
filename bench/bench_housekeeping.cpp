// The store's housekeeping at scale: the start-up purge of a 100,000-clip
// history (first start with much to delete, then a start with nothing left),
// and an online backup of a large database while clips keep being stored.
#include "store/Backup.h"
#include "store/ClipDate.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/Purge.h"
#include "store/SchemaUpgrade.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace cb;

namespace {

const QLocale kLocale("en_US");
const QDateTime kNow(QDate(2026, 12, 16), QTime(9, 30));

qint64 addCategory(ClipStore& store, const QString& rule)
{
    store.exec("INSERT INTO CATEGORIES (ParentID, CatName, PurgeOpts) VALUES (0, 'c', ?)", {rule});
    return store.lastInsertRowId();
}

void addClips(ClipStore& store, qint64 cat, int n, int daysBack, const QByteArray& content)
{
    ClipRecord r;
    r.catId = cat;
    r.name = QStringLiteral("A clip with a name of ordinary length");
    r.size = content.size();
    r.window = QStringLiteral("Terminal");
    r.type = QStringLiteral("Text");
    for (int i = 0; i < n; ++i) {
        r.date = clipDateText(QDateTime(kNow.date().addDays(-daysBack - (i % 7)), QTime(10, i % 60)), kLocale);
        insertClip(store, r, content);
    }
}

// 100,000 clips: 50,000 in an "L01000" category, 20,000 in a "D00030"
// category of which half are older, 30,000 never purged. Built once.
const QString& purgeTemplate()
{
    static QTemporaryDir dir;
    static QString path;
    if (!path.isEmpty())
        return path;
    path = dir.filePath("template.db3");
    ClipStore store;
    store.open(path);
    upgradeDatabase(store);
    const QByteArray content(600, 'x');
    ClipStore::Transaction tx(store);
    const qint64 latest = addCategory(store, "L01000");
    const qint64 aged = addCategory(store, "D00030");
    const qint64 kept = addCategory(store, "N00000");
    for (int block = 0; block < 10; ++block) {
        addClips(store, latest, 5000, 1, content);
        addClips(store, aged, 1000, 0, content);
        addClips(store, aged, 1000, 60, content);
        addClips(store, kept, 3000, 400, content);
    }
    tx.commit();
    store.close();
    if (qEnvironmentVariableIsSet("CB_BENCH_KEEP_TEMPLATE"))
        QFile::copy(path, qEnvironmentVariable("CB_BENCH_KEEP_TEMPLATE"));
    return path;
}

void BM_PurgeFirstStart(benchmark::State& state)
{
    const QString source = purgeTemplate();
    PurgeReport report;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = dir.filePath("cuttlebox.db3");
        QFile::copy(source, path);
        ClipStore store;
        store.open(path);
        state.ResumeTiming();
        report = purgeCategories(store, kNow, kLocale);
        state.PauseTiming();
        store.close();
        state.ResumeTiming();
    }
    state.counters["deleted"] = double(report.byAge + report.byCount);
}
BENCHMARK(BM_PurgeFirstStart)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PurgeNothingLeft(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cuttlebox.db3");
    QFile::copy(purgeTemplate(), path);
    ClipStore store;
    store.open(path);
    purgeCategories(store, kNow, kLocale);
    for (auto _ : state)
        benchmark::DoNotOptimize(purgeCategories(store, kNow, kLocale));
    state.counters["clips"] = double(store.scalar("SELECT count(*) FROM CLIPDATA").toLongLong());
}
BENCHMARK(BM_PurgeNothingLeft)->Unit(benchmark::kMillisecond)->Iterations(10);

// A database of CB_BENCH_BACKUP_MB megabytes (default 1024) backed up while a
// clip is stored every 20 ms; capture_p95_ms is the time from each clip's due
// moment to the end of its commit.
void BM_OnlineBackupWhileCapturing(benchmark::State& state)
{
    const int megabytes = qEnvironmentVariableIsSet("CB_BENCH_BACKUP_MB")
                              ? qEnvironmentVariableIntValue("CB_BENCH_BACKUP_MB")
                              : 1024;
    QTemporaryDir dir;
    ClipStore store;
    store.open(dir.filePath("cuttlebox.db3"));
    upgradeDatabase(store);
    {
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (qsizetype i = 0; i < block.size(); i += 4)
            *reinterpret_cast<quint32*>(block.data() + i) = QRandomGenerator::global()->generate();
        ClipRecord r;
        r.catId = 1;
        r.type = QStringLiteral("Bitmap");
        r.date = clipDateText(kNow, kLocale);
        for (int i = 0; i < megabytes; ++i)
            insertClip(store, r, block);
        store.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    std::vector<double> latencies;
    int stored = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        qint64 due = 20;
        QTimer capture;
        capture.setInterval(20);
        QObject::connect(&capture, &QTimer::timeout, [&] {
            ClipRecord r;
            r.catId = 2;
            r.type = QStringLiteral("Text");
            r.name = QStringLiteral("captured during the backup");
            r.date = clipDateText(QDateTime::currentDateTime(), kLocale);
            insertClip(store, r, QByteArray(2000, 'c'));
            latencies.push_back(double(clock.elapsed() - due));
            due = clock.elapsed() + 20;
            ++stored;
        });
        capture.start();
        const BackupOutcome out = backupDatabase(store, dir.path(), kNow.addSecs(stored));
        capture.stop();
        if (!out.ok)
            state.SkipWithError(out.error.toStdString().c_str());
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["MB"] = megabytes;
    state.counters["clips_stored_during"] = stored;
    state.counters["capture_p95_ms"] =
        latencies.empty() ? 0.0 : latencies[std::min(latencies.size() - 1, size_t(double(latencies.size()) * 0.95))];
    state.counters["capture_max_ms"] = latencies.empty() ? 0.0 : latencies.back();
}
BENCHMARK(BM_OnlineBackupWhileCapturing)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
