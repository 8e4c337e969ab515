// The real program captures what another program copies: xclip takes the
// clipboard while Cuttlebox runs on private XDG folders, and the text turns
// up as a "Text" clip in the default category of the database on disk.
#include "AppSession.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

// The program under test, and an xclip that owns the clipboard meanwhile.
class RunningApp : public cbtest::AppSession {
public:
    ~RunningApp()
    {
        if (m_xclip.state() != QProcess::NotRunning) {
            m_xclip.kill(); // by its own PID
            m_xclip.waitForFinished(5000);
        }
    }

    void start()
    {
        QProcessEnvironment env = environment();
        env.insert("CB_NO_WEBENGINE", "1");
        m_app = AppSession::start({}, &env);
    }

    // -quiet keeps xclip in the foreground, so it can be ended by its PID.
    bool copyWithXclip(const QByteArray& text)
    {
        QFile f(filePath("copied.txt"));
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            return false;
        f.close();
        m_xclip.start("xclip", {"-quiet", "-selection", "clipboard", "-i", f.fileName()});
        return m_xclip.waitForStarted(5000);
    }

    QProcess* app() const { return m_app; }

private:
    QProcess* m_app = nullptr;
    QProcess m_xclip;
};

QString visibleMainWindow(QProcess* p)
{
    const QStringList found = cbtest::visibleMainWindows(p);
    return found.isEmpty() ? QString() : found.first();
}

struct StoredClip {
    QString type;
    qint64 catId = 0;
    qint64 defaultCat = -1;
};

// Read-only look at the running program's database; nothing while it is busy.
std::optional<StoredClip> findClip(const QString& dbPath, const QString& name)
{
    sqlite3* db = nullptr;
    std::optional<StoredClip> found;
    if (sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 500);
        sqlite3_stmt* st = nullptr;
        const char* sql = "SELECT Type, CatID, (SELECT VALUE FROM SETTINGS WHERE NAME = 'DefCat40') "
                          "FROM CLIPDATA WHERE Name = ?1";
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
            const QByteArray n = name.toUtf8();
            sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) {
                StoredClip c;
                c.type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                c.catId = sqlite3_column_int64(st, 1);
                if (const unsigned char* def = sqlite3_column_text(st, 2))
                    c.defaultCat = QString::fromUtf8(reinterpret_cast<const char*>(def)).toLongLong();
                found = c;
            }
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(db);
    return found;
}

} // namespace

TEST(AppCapture, TextCopiedByAnotherProgramBecomesAClip)
{
    RunningApp run;
    run.start();
    QString window;
    ASSERT_TRUE(cbtest::waitFor([&] { return !(window = visibleMainWindow(run.app())).isEmpty(); }, 30000))
        << run.app()->readAll().toStdString();
    // The copy comes from elsewhere: our window must not be the active one,
    // or capture rightly treats it as a copy made inside Cuttlebox.
    QProcess::execute("xdotool", {"windowminimize", window});
    ASSERT_TRUE(cbtest::waitFor([&] { return visibleMainWindow(run.app()).isEmpty(); }, 10000));

    const QString text = QStringLiteral("copied by xclip for the running program");
    ASSERT_TRUE(run.copyWithXclip(text.toUtf8()));
    std::optional<StoredClip> clip;
    ASSERT_TRUE(cbtest::waitFor([&] { return (clip = findClip(run.databasePath(), text)).has_value(); }, 15000))
        << run.app()->readAll().toStdString();
    EXPECT_EQ(clip->type, "Text");
    EXPECT_EQ(clip->catId, clip->defaultCat);

    // Leaving the clipboard watch at shut-down keeps the close orderly.
    run.app()->terminate();
    ASSERT_TRUE(run.app()->waitForFinished(10000));
    EXPECT_EQ(run.app()->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.app()->exitCode(), 0);
}
