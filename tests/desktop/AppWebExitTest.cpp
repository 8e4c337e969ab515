// The real program with its embedded web browser on a real X session: the
// browser is not started with the program but when first needed, and a close
// by signal, as at logout, must end cleanly once it has run, not abort in the
// teardown afterwards.
#include "AppSession.h"
#include "TestSupport.h"
#include "store/ClipStore.h"
#include "store/SettingsTable.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace {

bool hasVisibleMainWindow(const QProcess& p)
{
    QProcess x;
    x.start("xdotool", {"search", "--onlyvisible", "--pid", QString::number(p.processId()), "--name", "^Cuttlebox$"});
    return x.waitForFinished(5000) && x.exitCode() == 0;
}

// The web engine runs its pages in helper processes started by the program.
bool hasWebEngineHelper(const QProcess& p)
{
    const QString parent = QString::number(p.processId());
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat("/proc/" + pid + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromLatin1(stat.readAll());
        const int close = int(line.lastIndexOf(')'));
        const QStringList rest = line.mid(close + 2).split(' ');
        if (rest.size() > 1 && rest[1] == parent && line.contains("QtWebEngine"))
            return true;
    }
    return false;
}

} // namespace

TEST(AppWebExit, SignalCloseWithTheBrowserExitsCleanly)
{
    cbtest::AppSession run;
    QProcessEnvironment env = run.environment();
    env.remove("CB_NO_WEBENGINE"); // the browser is what is under test
    QProcess& app = *run.start({}, &env);
    ASSERT_TRUE(cbtest::waitFor([&] { return hasVisibleMainWindow(app); }, 30000)) << app.readAll().toStdString();
    ASSERT_TRUE(QFile::exists(run.dataFile(QStringLiteral("index.html"))));
    // The start page is ready, but the web engine is not started until the
    // browser is first needed.
    EXPECT_FALSE(cbtest::waitFor([&] { return hasWebEngineHelper(app); }, 2000));

    // Tools > View as HTML on the clip shown at start brings it up.
    QProcess::execute("xdotool", {"search", "--onlyvisible", "--pid", QString::number(app.processId()), "--name",
                                  "^Cuttlebox$", "windowactivate", "--sync"});
    QProcess::execute("xdotool", {"key", "--clearmodifiers", "alt+t"});
    QProcess::execute("xdotool", {"key", "--clearmodifiers", "h"});
    ASSERT_TRUE(cbtest::waitFor([&] { return hasWebEngineHelper(app); }, 30000))
        << "the embedded browser did not start: " << app.readAll().toStdString();

    app.terminate(); // SIGTERM, as at logout or shut-down
    ASSERT_TRUE(app.waitForFinished(20000));
    const std::string output = app.readAll().toStdString();
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(app.exitCode(), 0) << output;

    // The orderly close still ran before the end.
    cb::ClipStore store;
    store.open(run.dataFile("cuttlebox.db3"));
    EXPECT_FALSE(cb::readSetting(store, "Width").isEmpty());
}
