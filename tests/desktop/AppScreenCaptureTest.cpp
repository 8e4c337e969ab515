// Screen capture in the real program on the X session: Capture Screen stores
// the whole screen as one "Bitmap" clip of the screen's size; Capture Screen
// Area stores the rectangle dragged with the mouse; Esc stores nothing.
#include "AppSession.h"
#include "TestSupport.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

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

QString screenSize()
{
    // "1280x1024" from xdotool's display geometry "1280 1024".
    const QStringList wh = cbtest::toolOutput("xdotool", {"getdisplaygeometry"}).simplified().split(' ');
    return wh.size() == 2 ? wh[0] + " x " + wh[1] : QString();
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
    const QString size = screenSize();
    ASSERT_FALSE(size.isEmpty());

    // Capture Screen (Shift+F12) with our window active.
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", window}));
    ASSERT_TRUE(xdotool({"key", "--clearmodifiers", "shift+F12"}));
    const QString whole = "Image " + size + "|Bitmap";
    ASSERT_TRUE(cbtest::waitFor([&] { return clipNames(run.databasePath()).contains(whole); }, 20000))
        << clipNames(run.databasePath()).join(", ").toStdString();
    // The window comes back.
    ASSERT_TRUE(cbtest::waitFor([&] { return !cbtest::visibleMainWindows(app).isEmpty(); }, 10000));

    // Capture Screen Area: a drag of 200 x 150 pixels.
    auto startArea = [&] {
        const QStringList w = cbtest::visibleMainWindows(app);
        if (w.isEmpty() || !xdotool({"windowactivate", "--sync", w.first()}))
            return false;
        if (!xdotool({"key", "--clearmodifiers", "ctrl+shift+F12"}))
            return false;
        return cbtest::waitFor(
            [&] {
                return !cbtest::toolOutput("xdotool", {"search", "--onlyvisible", "--name", "^Cuttlebox Capture Area$"})
                            .trimmed()
                            .isEmpty();
            },
            10000);
    };
    ASSERT_TRUE(startArea());
    ASSERT_TRUE(xdotool({"mousemove", "--sync", "100", "100"}));
    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    ASSERT_TRUE(xdotool({"mousemove", "--sync", "200", "180"}));
    ASSERT_TRUE(xdotool({"mousemove", "--sync", "300", "250"}));
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    ASSERT_TRUE(cbtest::waitFor([&] { return clipNames(run.databasePath()).contains("Image 200 x 150|Bitmap"); },
                                20000))
        << clipNames(run.databasePath()).join(", ").toStdString();
    ASSERT_TRUE(cbtest::waitFor([&] { return !cbtest::visibleMainWindows(app).isEmpty(); }, 10000));

    // Esc leaves nothing behind: a whole-screen capture made after it is the
    // only clip added.
    const qsizetype before = clipNames(run.databasePath()).size();
    ASSERT_TRUE(startArea());
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(cbtest::waitFor([&] { return !cbtest::visibleMainWindows(app).isEmpty(); }, 10000));
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", cbtest::visibleMainWindows(app).value(0)}));
    ASSERT_TRUE(xdotool({"key", "--clearmodifiers", "shift+F12"}));
    ASSERT_TRUE(cbtest::waitFor([&] { return clipNames(run.databasePath()).size() > before; }, 20000));
    ASSERT_TRUE(cbtest::waitFor([&] { return !cbtest::visibleMainWindows(app).isEmpty(); }, 10000));
    const QStringList after = clipNames(run.databasePath());
    EXPECT_EQ(after.size(), before + 1) << after.join(", ").toStdString();
    EXPECT_EQ(after.last(), whole);

    app->terminate();
    ASSERT_TRUE(app->waitForFinished(10000));
}
