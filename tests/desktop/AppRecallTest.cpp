// The real program's program-wide hotkeys: Alt+Up (written on first start)
// puts the selected clip on the clipboard, also after a second start has
// woken the first instance.
#include "AppSession.h"
#include "TestSupport.h"

#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

QByteArray clipboardText()
{
    QProcess x;
    x.start("xclip", {"-o", "-selection", "clipboard"});
    if (!x.waitForFinished(3000)) {
        x.kill(); // by its own PID
        x.waitForFinished(1000);
        return {};
    }
    return x.readAllStandardOutput();
}

// Whether the running program has stored a clip of this name (read-only look).
bool clipStored(const QString& dbPath, const QByteArray& name)
{
    sqlite3* db = nullptr;
    bool found = false;
    if (sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 500);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT 1 FROM CLIPDATA WHERE Name = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            found = sqlite3_step(st) == SQLITE_ROW;
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(db);
    return found;
}

bool xdotool(const QStringList& args)
{
    return QProcess::execute("xdotool", args) == 0;
}

} // namespace

TEST(AppRecall, AltUpPastesTheSelectedClipBeforeAndAfterASecondStart)
{
    cbtest::AppSession session;
    QProcessEnvironment env = session.environment();
    env.insert("CB_NO_WEBENGINE", "1");
    QProcess* app = session.start({}, &env);
    ASSERT_TRUE(cbtest::waitFor([&] { return !cbtest::visibleMainWindows(app).isEmpty(); }, 30000))
        << app->readAll().toStdString();

    // The welcome clip is selected at start; Alt+Up on the first row copies it.
    ASSERT_TRUE(xdotool({"key", "alt+Up"}));
    ASSERT_TRUE(cbtest::waitFor([&] { return clipboardText().contains("Welcome to Cuttlebox"); }, 10000))
        << clipboardText().toStdString();

    // A second start wakes the first and ends.
    QProcess* second = session.start({}, &env);
    ASSERT_TRUE(second->waitForFinished(15000));
    EXPECT_EQ(second->exitCode(), 0);

    // Our window goes away, or the copy would count as made inside it.
    ASSERT_TRUE(cbtest::waitFor([&] { return !cbtest::visibleMainWindows(app).isEmpty(); }, 10000));
    ASSERT_TRUE(xdotool({"windowminimize", cbtest::visibleMainWindows(app).first()}));
    ASSERT_TRUE(cbtest::waitFor([&] { return cbtest::visibleMainWindows(app).isEmpty(); }, 10000));

    // Another program copies; the clip is stored and selected. Once that
    // program is gone the clipboard is empty, and Alt+Up brings the clip back.
    QProcess xclip;
    xclip.start("xclip", {"-quiet", "-selection", "clipboard", "-i"});
    xclip.write("copied after the second start");
    xclip.closeWriteChannel();
    ASSERT_TRUE(cbtest::waitFor([&] { return clipboardText() == "copied after the second start"; }, 10000));
    ASSERT_TRUE(cbtest::waitFor([&] { return clipStored(session.databasePath(), "copied after the second start"); }, 10000));
    xclip.kill(); // by its own PID
    xclip.waitForFinished(3000);
    ASSERT_TRUE(cbtest::waitFor([&] { return clipboardText().isEmpty(); }, 10000));
    ASSERT_TRUE(xdotool({"key", "alt+Up"}));
    EXPECT_TRUE(cbtest::waitFor([&] { return clipboardText() == "copied after the second start"; }, 10000))
        << clipboardText().toStdString();

    app->terminate();
    EXPECT_TRUE(app->waitForFinished(15000));
}
