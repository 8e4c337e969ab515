// The command line against the running program on a generated history of a
// million clips (make history N=1000000 DIR=...; CB_HISTORY names the folder
// or the file, default build/history): `cuttlebox list --limit 20` and
// `cuttlebox copy ID`, each timed from the command's process start to its
// exit, median and p95. Runs in the private X session (the program owns the
// clipboard there). The program is started once on the history, in place.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kRuns = 40;

QString historyPath()
{
    QString p = qEnvironmentVariable("CB_HISTORY", QStringLiteral("build/history"));
    if (QFileInfo(p).isDir())
        p += QStringLiteral("/cuttlebox.db3");
    return QFileInfo(p).absoluteFilePath();
}

// The running program on the history, with XDG folders of its own.
struct Program {
    QTemporaryDir root;
    QProcess process;
    bool ok = false;

    Program()
    {
        const QString db = historyPath();
        if (!QFileInfo::exists(db)) {
            std::fprintf(stderr, "no history at %s: make history N=1000000 DIR=... and set CB_HISTORY\n", qPrintable(db));
            return;
        }
        for (const char* d : {"config", "data", "runtime"})
            QDir().mkpath(root.filePath(d));
        QFile::setPermissions(root.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        {
            QSettings conf(root.filePath("config/Veldra/Cuttlebox.conf"), QSettings::IniFormat);
            conf.setValue("Settings/SplashScreen4", "N");
            conf.setValue("Settings/DataDir", QFileInfo(db).absolutePath());
        }
        qputenv("XDG_CONFIG_HOME", root.filePath("config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", root.filePath("data").toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", root.filePath("runtime").toLocal8Bit());
        qputenv("CB_NO_WEBENGINE", "1");
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(CB_MAIN_APP), {});
        // Up once it answers (the first start on a generated file builds its
        // sort keys and search text: minutes at a million clips).
        QElapsedTimer t;
        t.start();
        while (!t.hasExpired(30 * 60 * 1000) && process.state() == QProcess::Running) {
            if (run({"status"}) == 0) {
                ok = true;
                break;
            }
            QThread::msleep(500);
        }
    }

    ~Program()
    {
        process.terminate();
        if (!process.waitForFinished(60000))
            process.kill();
    }

    // The command as a shell runs it: its exit code (-1 when it could not run).
    static int run(const std::vector<std::string>& args, double* ms = nullptr)
    {
        std::vector<char*> argv;
        std::string exe = CB_MAIN_APP;
        argv.push_back(exe.data());
        std::vector<std::string> copy = args;
        for (std::string& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const auto start = std::chrono::steady_clock::now();
        const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0)
            return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        if (ms)
            *ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

Program& program()
{
    static Program p;
    return p;
}

void timeCommand(benchmark::State& state, const std::vector<std::string>& args)
{
    Program& p = program();
    if (!p.ok) {
        state.SkipWithError("the program did not come up on the history");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        for (int i = 0; i < kRuns; ++i) {
            double one = 0;
            if (Program::run(args, &one) != 0) {
                state.SkipWithError("the command failed");
                return;
            }
            ms.push_back(one);
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

void BM_CliList20(benchmark::State& state)
{
    timeCommand(state, {"list", "--limit", "20"});
}

void BM_CliCopy(benchmark::State& state)
{
    // The newest clip, as a script would take it from list.
    QProcess list;
    list.start(QStringLiteral(CB_MAIN_APP), {"list", "--limit", "1"});
    list.waitForFinished(30000);
    const std::string id = list.readAllStandardOutput().split('\t').value(0).trimmed().toStdString();
    timeCommand(state, {"copy", id.empty() ? "1" : id});
}

} // namespace

BENCHMARK(BM_CliList20)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliCopy)->Iterations(1)->Unit(benchmark::kMillisecond);
