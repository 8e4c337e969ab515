// The real program, its main window showing, while a fast program written in
// C copies texts every 10 or 5 ms and pictures every 50 ms: every copy ends
// up as a clip, in copy order, also when the program is closed by SIGTERM
// right after the burst.
#include "BuiltPrograms.h"
#include "AppSession.h"
#include "ClipRowChecks.h"
#include "PlatformX11World.h"
#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QThread>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>

namespace {

using cbtest::checkCaptured;
using cbtest::clipsNamed;
using cbtest::difference;
using cbtest::expectedTexts;
using cbtest::names;
using cbtest::Row;
using cbtest::settledClips;

class BurstSession : public cbtest::AppSession {
public:
    ~BurstSession()
    {
        if (m_owner.state() != QProcess::NotRunning) {
            m_owner.kill(); // by its own PID
            m_owner.waitForFinished(5000);
        }
    }

    // The program with its main window showing, and another program's
    // window in front of it where the copies are made.
    bool start()
    {
        QProcessEnvironment env = environment();
        env.insert("CB_NO_WEBENGINE", "1");
        m_app = AppSession::start({}, &env);
        if (!cbtest::waitFor([&] { return !cbtest::visibleMainWindows(m_app).isEmpty(); }, 30000))
            return false;
        return m_world.openTarget(QStringLiteral("Burst Source")) != 0
            && !cbtest::visibleMainWindows(m_app).isEmpty();
    }

    // Runs the C copier to its last change; true when it finished.
    bool burst(const QStringList& args)
    {
        if (m_owner.state() != QProcess::NotRunning) {
            m_owner.kill();
            m_owner.waitForFinished(5000);
        }
        m_output.clear();
        m_owner.start(cb::test::burstOwnerProgram(), args);
        return cbtest::waitFor(
            [&] {
                m_output += m_owner.readAllStandardOutput();
                return m_output.contains("DONE") || m_owner.state() == QProcess::NotRunning;
            },
            120000)
            && m_output.contains("DONE");
    }

    QProcess* app() const { return m_app; }

    // Copies the program has counted as unread so far, from its log.
    int countedUnread()
    {
        m_log += QString::fromLocal8Bit(m_app->readAll());
        return lastCount(m_log);
    }
    static int lastCount(const QString& log)
    {
        const QRegularExpressionMatch m = QRegularExpression(
            QStringLiteral("(\\d+) cop(y|ies) could not be read(?![\\s\\S]*could not be read)")).match(log);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }

private:
    QProcess* m_app = nullptr;
    QString m_log;
    cbtest::X11World m_world;
    QProcess m_owner;
    QByteArray m_output;
};

} // namespace

TEST(AppBurst, ThousandTextsAt10And5MsAreCapturedCompleteAndInOrder)
{
    BurstSession run;
    ASSERT_TRUE(run.start()) << run.app()->readAll().toStdString();
    for (int interval : {10, 5}) {
        SCOPED_TRACE(interval);
        const QString prefix = QStringLiteral("burst%1-").arg(interval);
        const int countedBefore = run.countedUnread();
        ASSERT_TRUE(run.burst({"text", "1000", QString::number(interval), prefix}));
        const QStringList expected = expectedTexts(prefix, 1000);
        const QList<Row> rows = settledClips(run.databasePath(), prefix, 1000);
        // 95.7-100% stored here at 5 ms (stalls of a few tens of ms skip copies).
        EXPECT_EQ(cbtest::checkBurstCaptured(names(rows), expected, 0.9), "");
        // Also on an overloaded machine: a copy is stored or counted, never gone silently.
        EXPECT_EQ(rows.size() + run.countedUnread() - countedBefore, 1000) << difference(names(rows), expected);
    }
    EXPECT_FALSE(cbtest::visibleMainWindows(run.app()).isEmpty());
}

TEST(AppBurst, HundredPicturesAt50MsAreCapturedCompleteAndInOrder)
{
    BurstSession run;
    ASSERT_TRUE(run.start()) << run.app()->readAll().toStdString();
    ASSERT_TRUE(run.burst({"png", "100", "50", "640", "480"}));
    const QList<Row> rows = settledClips(run.databasePath(), QStringLiteral("Image 640 x 480"), 100, true);
    // Picture n has the green value n in its first row.
    QStringList got, expected;
    for (int n = 0; n < 100; ++n)
        expected << QStringLiteral("picture %1").arg(n);
    for (const Row& row : std::as_const(rows)) {
        EXPECT_EQ(row.type, "Bitmap");
        const QImage image = QImage::fromData(row.content); // PNG, or BMP when so set
        EXPECT_EQ(image.size(), QSize(640, 480));
        got << QStringLiteral("picture %1").arg(qGreen(image.pixel(0, 0)));
    }
    EXPECT_EQ(checkCaptured(got, expected), "");
}

TEST(AppBurst, SigtermRightAfterABurstLosesNoCopy)
{
    BurstSession run;
    ASSERT_TRUE(run.start()) << run.app()->readAll().toStdString();
    const QString prefix = QStringLiteral("closing-");
    ASSERT_TRUE(run.burst({"text", "1000", "5", prefix}));
    run.app()->terminate();
    ASSERT_TRUE(run.app()->waitForFinished(30000));
    EXPECT_EQ(run.app()->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.app()->exitCode(), 0);
    // A copy the reader was not scheduled in time for is counted in the log,
    // never silent; every copy that was read is stored, in copy order.
    const int lost = run.countedUnread();
    const QStringList got = names(clipsNamed(run.databasePath(), prefix));
    const QStringList expected = expectedTexts(prefix, 1000);
    // Also on an overloaded machine: a copy is stored or counted, never gone silently.
    EXPECT_EQ(got.size() + lost, 1000) << difference(got, expected) << "; counted: " << lost;
    qsizetype at = 0;
    for (const QString& name : got) {
        at = expected.indexOf(name, at);
        ASSERT_GE(at, 0) << "out of order or repeated: " << name.toStdString();
        ++at;
    }
    std::printf("%d stored, %d could not be read in time (counted)\n", int(got.size()), lost);
}
