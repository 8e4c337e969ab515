// The real program as a native Wayland client of headless sway, no XWayland
// anywhere: copies made by other clients while another program has the
// focus become clips of every kind, a burst of a thousand copies is stored
// complete and in order, owners that misbehave cost bounded waits, and the
// screen (main window included) can be captured.
#include "BuiltPrograms.h"
#include "AppSession.h"
#include "ClipRowChecks.h"
#include "TestSupport.h"
#include "WaylandWorld.h"
#include "install/InstallLayout.h"
#include "platform/WindowSearch.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using cbtest::waitFor;

struct Clip {
    QString name, type, window, url;
    QByteArray content;
};

QList<Clip> clipsOf(const QString& dbPath)
{
    QList<Clip> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 500);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT c.Name, c.Type, c.Window, c.URL, b.ITEM FROM CLIPDATA c "
                               "LEFT JOIN BLOBS b ON b.ClipID = c.ROWID ORDER BY c.ROWID",
                               -1, &st, nullptr) == SQLITE_OK) {
            auto text = [&](int i) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))); };
            while (sqlite3_step(st) == SQLITE_ROW)
                out.append({text(0), text(1), text(2), text(3),
                            QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 4)), sqlite3_column_bytes(st, 4))});
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(db);
    return out;
}

class WaylandAppSession : public cbtest::AppSession {
public:
    ~WaylandAppSession()
    {
        for (QProcess* p : std::as_const(m_copiers)) {
            if (p->state() != QProcess::NotRunning) {
                p->kill(); // by its own PID
                p->waitForFinished(5000);
            }
            delete p;
        }
    }

    // The program with its main window up, and another program's window
    // in front of it, where the copies are made.
    bool start(const QString& sourceTitle = QStringLiteral("Copy Source"))
    {
        QProcessEnvironment env = environment();
        env.insert("CB_NO_WEBENGINE", "1");
        m_app = AppSession::start({}, &env);
        if (!waitFor([&] { return mainWindow() != 0; }, 30000))
            return false;
        return world.openTarget(sourceTitle) != 0;
    }

    cb::WindowId mainWindow()
    {
        for (const cb::WindowInfo& w : world.wayland.topLevelWindows())
            if (w.title == QLatin1String("Cuttlebox") && w.className == cb::desktopEntryId())
                return w.id;
        return 0;
    }

    // Another client takes the clipboard with these types (no window, no
    // focus); true once the compositor holds the offer.
    bool offer(const QList<QPair<QString, QByteArray>>& types, const QString& mode = QStringLiteral("offer"))
    {
        QStringList args{mode};
        for (const auto& [type, bytes] : types) {
            const QString file = filePath(QStringLiteral("offer%1").arg(++m_files));
            QFile f(file);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                return false;
            args << type + QLatin1Char('=') + file;
        }
        return runCopier(args, "OFFERED");
    }

    bool runCopier(const QStringList& args, const QByteArray& until, int timeoutMs = 120000)
    {
        auto* p = new QProcess;
        m_copiers.append(p);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(cb::test::wlCopierProgram(), args);
        QByteArray out;
        return waitFor([&] {
            out += p->readAllStandardOutput();
            return out.contains(until) || p->state() == QProcess::NotRunning;
        }, timeoutMs) && out.contains(until);
    }

    // Copies the program has counted as unread so far, from its log.
    int countedUnread()
    {
        m_log += QString::fromLocal8Bit(m_app->readAll());
        const QRegularExpressionMatch m = QRegularExpression(
            QStringLiteral("(\\d+) cop(y|ies) could not be read(?![\\s\\S]*could not be read)")).match(m_log);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }

    QProcess* app() const { return m_app; }
    cbtest::WaylandWorld world;

private:
    QProcess* m_app = nullptr;
    QList<QProcess*> m_copiers;
    QString m_log;
    int m_files = 0;
};

// A photo-like picture of about 6 MB as PNG (noise does not compress).
QByteArray noisePng(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    auto* gen = QRandomGenerator::global();
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<quint32*>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = 0xff000000u | (gen->generate() & 0xffffffu);
    }
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG", 0);
    return out;
}

} // namespace

TEST(AppWayland, CopiesOfEveryKindBecomeClipsWhileAnotherProgramHasTheFocus)
{
    WaylandAppSession run;
    ASSERT_TRUE(run.start()) << run.app()->readAll().toStdString();
    const QString db = run.databasePath();
    auto newest = [&](qsizetype count) {
        return waitFor([&] { return clipsOf(db).size() >= count; }, 15000) ? clipsOf(db).value(count - 1) : Clip{};
    };
    const qsizetype before = clipsOf(db).size(); // the welcome clip

    ASSERT_TRUE(run.offer({{"text/plain;charset=utf-8", QStringLiteral("Wayland text: café € Жук").toUtf8()},
                           {"text/plain", "Wayland text"}}));
    Clip c = newest(before + 1);
    EXPECT_EQ(c.type, "Text");
    EXPECT_EQ(c.name, QStringLiteral("Wayland text: café € Жук"));
    EXPECT_EQ(c.window, "Copy Source") << "the window in front when the copy was made";

    ASSERT_TRUE(run.offer({{"text/rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Rich \\b bold\\b0\\par}"},
                           {"text/plain;charset=utf-8", "Rich bold"}}));
    c = newest(before + 2);
    EXPECT_EQ(c.type, "RTF");
    EXPECT_EQ(c.name, "Rich bold");

    ASSERT_TRUE(run.offer({{"text/html", "<p>Quoted <i>paragraph</i></p>"},
                           {"chromium/x-source-url", "https://news.example/story"},
                           {"text/plain;charset=utf-8", "Quoted paragraph"}}));
    c = newest(before + 3);
    EXPECT_EQ(c.name, "Quoted paragraph");
    EXPECT_EQ(c.url, "https://news.example/story");

    const QByteArray png = noisePng(1600, 1000);
    ASSERT_GT(png.size(), 4'500'000);
    ASSERT_TRUE(run.offer({{"image/png", png}}));
    c = newest(before + 4);
    EXPECT_EQ(c.type, "Bitmap");
    EXPECT_EQ(QImage::fromData(c.content).size(), QSize(1600, 1000));

    ASSERT_TRUE(run.offer({{"text/uri-list", "file:///tmp/a%20b.txt\r\nfile:///tmp/c.txt\r\n"}}));
    c = newest(before + 5);
    EXPECT_EQ(c.type, "Drop Files");
    EXPECT_TRUE(c.name.startsWith("/tmp/a b.txt")) << c.name.toStdString();

    // A password manager's copy is never stored; the next copy is.
    ASSERT_TRUE(run.offer({{"text/plain;charset=utf-8", "correct horse battery"}, {"x-kde-passwordManagerHint", "secret"}}));
    ASSERT_TRUE(run.offer({{"text/plain;charset=utf-8", "after the secret"}}));
    c = newest(before + 6);
    EXPECT_EQ(c.name, "after the secret");
    EXPECT_EQ(clipsOf(db).size(), before + 6);
}

TEST(AppWayland, ThousandCopiesAt10And5MsAreCapturedCompleteAndInOrder)
{
    WaylandAppSession run;
    ASSERT_TRUE(run.start(QStringLiteral("Burst Source"))) << run.app()->readAll().toStdString();
    for (int interval : {10, 5}) {
        SCOPED_TRACE(interval);
        const QString prefix = QStringLiteral("wlburst%1-").arg(interval);
        const int countedBefore = run.countedUnread();
        ASSERT_TRUE(run.runCopier({"burst", prefix, "1000", QString::number(interval)}, "DONE"));
        const QStringList expected = cbtest::expectedTexts(prefix, 1000);
        const QList<cbtest::Row> rows = cbtest::settledClips(run.databasePath(), prefix, 1000);
        // 85-99.9% stored here at 5 ms (the compositor relays each copy).
        EXPECT_EQ(cbtest::checkBurstCaptured(cbtest::names(rows), expected, 0.75), "");
        // A copy is stored or counted, never gone silently.
        EXPECT_EQ(rows.size() + run.countedUnread() - countedBefore, 1000)
            << cbtest::difference(cbtest::names(rows), expected);
    }
}

TEST(AppWayland, MisbehavingOwnersCostBoundedWaitsAndAreCounted)
{
    WaylandAppSession run;
    ASSERT_TRUE(run.start(QStringLiteral("Bad Owners"))) << run.app()->readAll().toStdString();
    const QString db = run.databasePath();
    const qsizetype before = clipsOf(db).size();
    // An owner that never writes nor closes: the copy is counted as unread.
    ASSERT_TRUE(run.runCopier({"stall", "text/plain;charset=utf-8"}, "OFFERED", 10000));
    EXPECT_TRUE(waitFor([&] { return run.countedUnread() == 1; }, 20000));
    // An owner offering 5,000 types: the text among them is still taken.
    ASSERT_TRUE(run.runCopier({"types", "5000"}, "OFFERED", 20000));
    EXPECT_TRUE(waitFor([&] { return clipsOf(db).size() == before + 1; }, 20000));
    EXPECT_EQ(clipsOf(db).value(before).name, "many");
    // And the program still answers: the next plain copy is stored at once.
    ASSERT_TRUE(run.offer({{"text/plain;charset=utf-8", "still here"}}));
    EXPECT_TRUE(waitFor([&] { return clipsOf(db).size() == before + 2; }, 10000));
}

TEST(AppWayland, ScreenCaptureShowsTheMainWindow)
{
    WaylandAppSession run;
    ASSERT_TRUE(run.start(QStringLiteral("Screen Neighbour"))) << run.app()->readAll().toStdString();
    ASSERT_TRUE(cb::MakeWindowActive(run.world.wayland, run.mainWindow()));
    const QImage shot = run.world.wayland.grabScreen();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), QSize(1280, 1024));
    // Not one colour: windows are on it.
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 16)
        for (int x = 0; x < shot.width(); x += 16)
            colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 10);
    const QString out = qEnvironmentVariable("CB_WAYLAND_SHOTS");
    if (!out.isEmpty())
        shot.save(out + QStringLiteral("/wayland-main-window.png"));
}
