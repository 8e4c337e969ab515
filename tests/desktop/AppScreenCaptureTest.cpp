// Screen capture in the real program on the X session: Capture Screen stores
// the whole screen as one "Bitmap" clip of the screen's size; Capture Screen
// Area stores the rectangle dragged with the mouse; Esc stores nothing.
#include "AppSession.h"
#include "TestSupport.h"

#include <QProcess>
#include <QSize>
#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

// Grabbing an 8K screen takes the X server seconds on a busy machine.
constexpr int kStoreMs = 120000;
constexpr int kShowMs = 60000;

// Names and types of the stored clips, read-only; empty while it is busy.
QStringList clipNames(const QString& dbPath)
{
    QStringList names;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 500);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT Name || '|' || Type FROM CLIPDATA ORDER BY ROWID", -1, &st, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(db);
    return names;
}

QSize screenSize()
{
    // The root window spans every monitor ("  Width: 1280" in xwininfo's
    // answer); xdotool's display geometry is the first monitor's only.
    QSize size;
    for (const QString& line : cbtest::toolOutput("xwininfo", {"-root"}).split('\n')) {
        const QString l = line.trimmed();
        if (l.startsWith("Width:"))
            size.setWidth(l.mid(6).trimmed().toInt());
        else if (l.startsWith("Height:"))
            size.setHeight(l.mid(7).trimmed().toInt());
    }
    return size;
}

bool xdotool(const QStringList& args)
{
    return QProcess::execute("xdotool", args) == 0;
}

} // namespace

TEST(AppScreenCapture, WholeScreenAreaAndEscape)
{
    cbtest::AppSession run;
    QProcessEnvironment env = run.environment();
    env.insert("CB_NO_WEBENGINE", "1");
    QProcess* app = run.start({}, &env);
    QString window;
    ASSERT_TRUE(cbtest::waitFor(
        [&] {
            const QStringList w = cbtest::visibleMainWindows(app);
            return !w.isEmpty() && !(window = w.first()).isEmpty();
        },
        30000))
        << app->readAll().toStdString();
    const QSize screen = screenSize();
    ASSERT_FALSE(screen.isEmpty());

    // Capture Screen (Shift+F12) with our window active.
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", window}));
    ASSERT_TRUE(xdotool({"key", "--clearmodifiers", "shift+F12"}));
    const QString whole = QString("Image %1 x %2|Bitmap").arg(screen.width()).arg(screen.height());
    ASSERT_TRUE(cbtest::waitFor([&] { return clipNames(run.databasePath()).contains(whole); }, kStoreMs))
        << clipNames(run.databasePath()).join(", ").toStdString();
    // The window comes back.
    ASSERT_TRUE(cbtest::waitFor([&] { return !cbtest::visibleMainWindows(app).isEmpty(); }, kShowMs));

    // Capture Screen Area: a drag of 200 x 150 pixels across the middle of
    // the screen, where two monitors side by side meet.
    auto areaSelectorShown = [] {
        return !cbtest::toolOutput("xdotool", {"search", "--onlyvisible", "--name", "^Cuttlebox Capture Area$"})
                    .trimmed()
                    .isEmpty();
    };
    auto startArea = [&] {
        const QStringList w = cbtest::visibleMainWindows(app);
        if (w.isEmpty() || !xdotool({"windowactivate", "--sync", w.first()}))
            return false;
        if (!xdotool({"key", "--clearmodifiers", "ctrl+shift+F12"}))
            return false;
        return cbtest::waitFor(areaSelectorShown, kShowMs);
    };
    ASSERT_TRUE(startArea());
    const int left = screen.width() / 2 - 100;
    ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(left), "100"}));
    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(left + 100), "180"}));
    ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(left + 200), "250"}));
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    ASSERT_TRUE(cbtest::waitFor([&] { return clipNames(run.databasePath()).contains("Image 200 x 150|Bitmap"); },
                                kStoreMs))
        << clipNames(run.databasePath()).join(", ").toStdString();
    ASSERT_TRUE(cbtest::waitFor([&] { return !cbtest::visibleMainWindows(app).isEmpty(); }, kShowMs));

    // Esc leaves nothing behind: a whole-screen capture made after it is the
    // only clip added.
    const qsizetype before = clipNames(run.databasePath()).size();
    ASSERT_TRUE(startArea());
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(cbtest::waitFor([&] { return !cbtest::visibleMainWindows(app).isEmpty(); }, kShowMs));
    // The key that follows must reach the main window, not the closing area.
    ASSERT_TRUE(cbtest::waitFor([&] { return !areaSelectorShown(); }, kShowMs));
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", cbtest::visibleMainWindows(app).value(0)}));
    ASSERT_TRUE(xdotool({"key", "--clearmodifiers", "shift+F12"}));
    ASSERT_TRUE(cbtest::waitFor([&] { return clipNames(run.databasePath()).size() > before; }, kStoreMs));
    ASSERT_TRUE(cbtest::waitFor([&] { return !cbtest::visibleMainWindows(app).isEmpty(); }, kShowMs));
    const QStringList after = clipNames(run.databasePath());
    EXPECT_EQ(after.size(), before + 1) << after.join(", ").toStdString();
    EXPECT_EQ(after.last(), whole);

    app->terminate();
    ASSERT_TRUE(app->waitForFinished(10000));
}
