// The real program on a real X session: one running copy per user, the
// wake-up of a copy hidden to the tray, recovery from a crashed copy, and the
// console answers without a display. Each test runs the program on private
// XDG folders.
#include "AppSession.h"
#include "TestSupport.h"
#include "store/ClipStore.h"
#include "store/SettingsTable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace {

using cbtest::AppSession;
using cbtest::visibleMainWindows;

bool runTool(const QStringList& args)
{
    QProcess x;
    x.start("xdotool", args);
    return x.waitForFinished(5000) && x.exitCode() == 0;
}

} // namespace

TEST(AppSingleInstance, SecondStartWakesTheFirstAndEndsAtOnce)
{
    AppSession session;
    QProcess* first = session.start();
    ASSERT_TRUE(cbtest::waitFor([&] { return !visibleMainWindows(first).isEmpty(); }, 30000))
        << first->readAll().toStdString();
    const QString window = visibleMainWindows(first).first();

    // Minimize hides it to the tray.
    ASSERT_TRUE(runTool({"windowminimize", window}));
    ASSERT_TRUE(cbtest::waitFor([&] { return visibleMainWindows(first).isEmpty(); }, 10000));
    ASSERT_EQ(first->state(), QProcess::Running);

    // The second start ends by itself (how fast is the benchmark's business).
    QProcess* second = session.start();
    ASSERT_TRUE(second->waitForFinished(20000)) << "the second start did not end";
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(second->readAll().isEmpty());

    EXPECT_TRUE(cbtest::waitFor([&] { return !visibleMainWindows(first).isEmpty(); }, 10000));
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST(AppSingleInstance, SecondStartEndsWhileTheFirstIsHung)
{
    AppSession session;
    QProcess* first = session.start();
    ASSERT_TRUE(cbtest::waitFor([&] { return !visibleMainWindows(first).isEmpty(); }, 30000));
    ASSERT_TRUE(runTool({"windowminimize", visibleMainWindows(first).first()}));
    ASSERT_TRUE(cbtest::waitFor([&] { return visibleMainWindows(first).isEmpty(); }, 10000));

    ::kill(pid_t(first->processId()), SIGSTOP);
    // The second start ends while the first is still stopped: it never
    // waits for an answer.
    QProcess* second = session.start();
    const bool ended = second->waitForFinished(20000);
    ::kill(pid_t(first->processId()), SIGCONT);
    ASSERT_TRUE(ended) << "the second start waited for the hung first copy";
    EXPECT_EQ(second->exitCode(), 0);

    // Once it runs again, the first copy answers the message it was sent.
    EXPECT_TRUE(cbtest::waitFor([&] { return !visibleMainWindows(first).isEmpty(); }, 10000));
}

TEST(AppSingleInstance, StaleLockAndSocketOfACrashedCopyDoNotBlock)
{
    AppSession session;
    QProcess* crashed = session.start();
    ASSERT_TRUE(cbtest::waitFor([&] { return !visibleMainWindows(crashed).isEmpty(); }, 30000));
    crashed->kill();
    ASSERT_TRUE(crashed->waitForFinished(5000));
    const QStringList leftovers = QDir(session.runtimeDir()).entryList(QDir::Files | QDir::System | QDir::Hidden);
    EXPECT_FALSE(leftovers.isEmpty()); // lock file and socket stay behind

    QProcess* next = session.start();
    EXPECT_TRUE(cbtest::waitFor([&] { return !visibleMainWindows(next).isEmpty(); }, 30000))
        << next->readAll().toStdString();
    EXPECT_EQ(next->state(), QProcess::Running);

    // And it is the running copy now: a further start wakes it and ends.
    QProcess* third = session.start();
    ASSERT_TRUE(third->waitForFinished(10000));
    EXPECT_EQ(third->exitCode(), 0);
    EXPECT_EQ(next->state(), QProcess::Running);
}

TEST(AppSingleInstance, HelpAndVersionAnswerWithoutADisplay)
{
    AppSession session;
    QProcessEnvironment env = session.environment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    for (const auto& [arg, expected] : {std::pair{"--help", "Usage: cuttlebox [-LOCAL]"},
                                        std::pair{"--version", "Cuttlebox " CB_VERSION}}) {
        QProcess* p = session.start({arg}, &env);
        ASSERT_TRUE(p->waitForFinished(10000)) << arg;
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit) << arg;
        EXPECT_EQ(p->exitCode(), 0) << arg;
        const QString out = QString::fromUtf8(p->readAll());
        EXPECT_TRUE(out.startsWith(QString::fromLatin1(expected))) << arg << ": " << out.toStdString();
    }
}

TEST(AppSingleInstance, SessionEndClosesInOrderAndSavesTheLayout)
{
    AppSession session;
    // The embedded browser is left out here: its own teardown at exit is a
    // separate matter from the shell's orderly close checked below.
    QProcessEnvironment env = session.environment();
    env.insert("CB_NO_WEBENGINE", "1");
    QProcess* app = session.start({}, &env);
    ASSERT_TRUE(cbtest::waitFor([&] { return !visibleMainWindows(app).isEmpty(); }, 30000));
    app->terminate(); // SIGTERM, as at logout or shut-down
    ASSERT_TRUE(app->waitForFinished(10000));
    EXPECT_EQ(app->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app->exitCode(), 0);

    cb::ClipStore store;
    store.open(session.databasePath());
    EXPECT_FALSE(cb::readSetting(store, "Width").isEmpty());
    EXPECT_FALSE(cb::readSetting(store, "Col6").isEmpty());
    // The lock is released: the next start becomes the running copy.
    store.close();
    QProcess* next = session.start();
    EXPECT_TRUE(cbtest::waitFor([&] { return !visibleMainWindows(next).isEmpty(); }, 30000));
}
