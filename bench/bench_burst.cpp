// Bursts against the real program with its main window showing and the
// default category on display (run under scripts/xsession.sh):
//   scripts/xsession.sh build/bench/bench_burst
// A fast copier written in C (tests/desktop/burst, cb_burst_owner) copies
// 1,000 texts at 2, 5 and 10 ms, from a window of another program in front;
// the clips in the program's database are counted (captured/N). The same
// again while another process keeps one core busy. And for 1 KB texts copied
// every 10 ms: from each change to its clip being visible in the database,
// seen by polling the file every millisecond (median, p95, p99).
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool spinUntil(const std::function<bool()>& cond, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!cond()) {
        if (deadline.hasExpired())
            return cond();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

QString builtProgram(const char* envName, const QString& relative)
{
    const QString env = qEnvironmentVariable(envName);
    return env.isEmpty() ? QCoreApplication::applicationDirPath() + relative : env;
}

void stop(QProcess& p)
{
    if (p.state() != QProcess::NotRunning) {
        p.kill(); // by its own PID
        p.waitForFinished(5000);
    }
}

// The program on private folders, its window up, another window in front.
struct Session {
    QTemporaryDir root;
    QProcess app;
    QProcess target;
    QString db;

    bool start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"config", "data", "runtime", "cache"}) {
            QDir().mkpath(root.filePath(name));
            QFile::setPermissions(root.filePath(name), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                           | QFileDevice::ExeOwner);
            env.insert(QStringLiteral("XDG_%1_HOME").arg(QString::fromLatin1(name).toUpper()), root.filePath(name));
        }
        env.insert("XDG_RUNTIME_DIR", root.filePath("runtime"));
        QSettings(root.filePath("config/Veldra/Cuttlebox.conf"), QSettings::IniFormat)
            .setValue("Settings/SplashScreen4", "N");
        db = root.filePath("data/Cuttlebox/cuttlebox.db3");
        app.setProcessEnvironment(env);
        app.start(builtProgram("CB_MAIN_APP", "/../cuttlebox"), {});
        if (!app.waitForStarted(10000))
            return false;
        // Up when its database has the default category and a window is mapped.
        if (!spinUntil([&] { return QFile::exists(db) && windowsOf(app).size() > 0; }, 60000))
            return false;
        target.start(builtProgram("CB_TARGET_APP", "/../tests/desktop/cb_target_app"),
                     {QStringLiteral("Burst Source"), root.filePath("target.txt")});
        QByteArray out;
        return spinUntil([&] {
            out += target.readAllStandardOutput();
            return out.contains("ACTIVE");
        }, 20000);
    }
    ~Session()
    {
        stop(target);
        if (app.state() != QProcess::NotRunning) {
            app.terminate();
            if (!app.waitForFinished(30000))
                stop(app);
        }
    }
    // Copies the program has counted as unread so far, from its log.
    int countedUnread()
    {
        log += QString::fromLocal8Bit(app.readAllStandardError());
        const QRegularExpressionMatch m = QRegularExpression(
            QStringLiteral("(\\d+) cop(y|ies) could not be read(?![\\s\\S]*could not be read)")).match(log);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }
    QString log;

    static QStringList windowsOf(const QProcess& p)
    {
        QProcess x;
        x.start("xdotool", {"search", "--onlyvisible", "--pid", QString::number(p.processId()), "--name",
                            "^Cuttlebox$"});
        x.waitForFinished(5000);
        return QString::fromLatin1(x.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
};

// Clip names newer than a ROWID, read beside the program's writer.
struct DbWatch {
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    qint64 lastRow = 0;

    explicit DbWatch(const QString& path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_busy_timeout(db, 100);
        sqlite3_prepare_v2(db, "SELECT ROWID, substr(Name, 1, 40) FROM CLIPDATA WHERE ROWID > ?1 ORDER BY ROWID",
                           -1, &st, nullptr);
    }
    ~DbWatch()
    {
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    // Calls seen(name) for every row added since the last call.
    void poll(const std::function<void(const QString&)>& seen)
    {
        if (!st)
            return;
        sqlite3_bind_int64(st, 1, lastRow);
        while (sqlite3_step(st) == SQLITE_ROW) {
            lastRow = sqlite3_column_int64(st, 0);
            seen(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
        }
        sqlite3_reset(st);
    }
};

struct Burst {
    QProcess owner;
    QByteArray output;
    bool run(const QStringList& args, int timeoutMs)
    {
        owner.start(builtProgram("CB_BURST_OWNER", "/../tests/desktop/cb_burst_owner"), args);
        return spinUntil([&] {
            output += owner.readAllStandardOutput();
            return output.contains("DONE") || owner.state() == QProcess::NotRunning;
        }, timeoutMs) && output.contains("DONE");
    }
    // CLOCK_MONOTONIC of each change, by number (printed after DONE).
    QHash<int, qint64> setTimes()
    {
        spinUntil([&] {
            output += owner.readAllStandardOutput();
            return output.count("SET ") >= 1 && output.endsWith('\n');
        }, 2000);
        QHash<int, qint64> times;
        for (const QByteArray& line : output.split('\n')) {
            const QList<QByteArray> w = line.split(' ');
            if (w.size() == 3 && w[0] == "SET")
                times.insert(w[1].toInt(), w[2].toLongLong());
        }
        return times;
    }
    ~Burst() { stop(owner); }
};

// Keeps one core busy for as long as it lives.
struct BusyCore {
    QProcess p;
    BusyCore() { p.start("sh", {"-c", "while :; do :; done"}); }
    ~BusyCore() { stop(p); }
};

// captured: clips stored; counted: copies the program reported as unread;
// silent: copies neither (must be none, however loaded the machine).
void burstLoss(benchmark::State& state, int busyCores)
{
    const int intervalMs = int(state.range(0));
    const int count = 1000;
    Session session;
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !session.start()) {
        state.SkipWithError("the program did not start (run under scripts/xsession.sh)");
        return;
    }
    std::vector<std::unique_ptr<BusyCore>> busy;
    for (int i = 0; i < busyCores; ++i)
        busy.push_back(std::make_unique<BusyCore>());
    const QString prefix = QStringLiteral("b%1-").arg(intervalMs);
    int got = 0;
    const int countedBefore = session.countedUnread();
    for (auto _ : state) {
        DbWatch watch(session.db);
        Burst burst;
        if (!burst.run({"text", QString::number(count), QString::number(intervalMs), prefix}, 120000)) {
            state.SkipWithError("cb_burst_owner did not finish");
            return;
        }
        // Until nothing new for two seconds.
        QDeadlineTimer quiet(2000);
        while (!quiet.hasExpired()) {
            watch.poll([&](const QString& name) {
                if (name.startsWith(prefix)) {
                    ++got;
                    quiet.setRemainingTime(2000);
                }
            });
            QThread::msleep(20);
        }
    }
    busy.clear();
    const int counted = session.countedUnread() - countedBefore;
    state.counters["captured"] = got;
    state.counters["counted"] = counted;
    state.counters["silent"] = count - got - counted;
    state.counters["N"] = count;
    state.counters["captured_pct"] = 100.0 * got / count;
}

void BM_BurstLoss_WindowShown(benchmark::State& state) { burstLoss(state, 0); }
void BM_BurstLoss_WindowShown_OneCoreBusy(benchmark::State& state) { burstLoss(state, 1); }
// Three busy processes on top: on a small machine no reader is scheduled
// within every 5 ms, and what it misses must be counted.
void BM_BurstLoss_WindowShown_Overloaded(benchmark::State& state) { burstLoss(state, 3); }

void BM_ChangeToClipInDatabase_Text1KB_Burst10ms(benchmark::State& state)
{
    const int count = 1000;
    Session session;
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !session.start()) {
        state.SkipWithError("the program did not start (run under scripts/xsession.sh)");
        return;
    }
    const QString prefix = QStringLiteral("lat-");
    std::vector<double> ms;
    for (auto _ : state) {
        DbWatch watch(session.db);
        QHash<int, qint64> seenAt;
        Burst burst;
        burst.owner.start(builtProgram("CB_BURST_OWNER", "/../tests/desktop/cb_burst_owner"),
                          {"text", QString::number(count), "10", prefix, "1024"});
        // Poll the file every millisecond while the burst runs and after.
        QDeadlineTimer quiet(3000);
        while (!quiet.hasExpired()) {
            watch.poll([&](const QString& name) {
                if (name.startsWith(prefix)) {
                    seenAt.insert(name.mid(prefix.size()).section(QLatin1Char('.'), 0, 0).toInt(), monotonicNs());
                    quiet.setRemainingTime(3000);
                }
            });
            burst.output += burst.owner.readAllStandardOutput();
            QThread::usleep(1000);
        }
        const QHash<int, qint64> setAt = burst.setTimes();
        for (auto it = seenAt.cbegin(); it != seenAt.cend(); ++it)
            if (setAt.contains(it.key()))
                ms.push_back(double(it.value() - setAt.value(it.key())) / 1e6);
        state.counters["captured"] = seenAt.size();
    }
    if (ms.empty()) {
        state.SkipWithError("nothing captured");
        return;
    }
    std::sort(ms.begin(), ms.end());
    auto pct = [&](double p) { return ms[std::min(ms.size() - 1, size_t(double(ms.size()) * p))]; };
    state.counters["median_ms"] = pct(0.5);
    state.counters["p95_ms"] = pct(0.95);
    state.counters["p99_ms"] = pct(0.99);
    state.counters["max_ms"] = ms.back();
}

} // namespace

BENCHMARK(BM_BurstLoss_WindowShown)->Arg(2)->Arg(5)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BurstLoss_WindowShown_OneCoreBusy)->Arg(2)->Arg(5)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BurstLoss_WindowShown_Overloaded)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeToClipInDatabase_Text1KB_Burst10ms)->Iterations(1)->Unit(benchmark::kMillisecond);
