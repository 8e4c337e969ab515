#pragma once
// The real program run by desktop tests: each session gives it private XDG
// folders (no splash) and ends every copy it started by its own PID.
#include "BuiltPrograms.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>

namespace cbtest {

class AppSession {
public:
    AppSession()
    {
        for (const char* name : {"config", "data", "runtime", "cache"}) {
            QDir().mkpath(m_root.filePath(name));
            QFile::setPermissions(m_root.filePath(name),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        // No splash: the tests look for the main window only.
        QSettings conf(m_root.filePath("config/Veldra/Cuttlebox.conf"), QSettings::IniFormat);
        conf.setValue("Settings/SplashScreen4", "N");
    }

    ~AppSession()
    {
        for (QProcess* p : m_processes) {
            if (p->state() != QProcess::NotRunning) {
                ::kill(pid_t(p->processId()), SIGCONT);
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", m_root.filePath("config"));
        env.insert("XDG_DATA_HOME", m_root.filePath("data"));
        env.insert("XDG_RUNTIME_DIR", m_root.filePath("runtime"));
        env.insert("XDG_CACHE_HOME", m_root.filePath("cache"));
        return env;
    }

    QProcess* start(const QStringList& args = {}, const QProcessEnvironment* env = nullptr)
    {
        auto* p = new QProcess;
        p->setProcessEnvironment(env ? *env : environment());
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(cb::test::mainAppProgram(), args);
        m_processes << p;
        return p;
    }

    QString runtimeDir() const { return m_root.filePath("runtime"); }
    QString databasePath() const { return m_root.filePath("data/Cuttlebox/cuttlebox.db3"); }
    QString dataFile(const QString& name) const { return m_root.filePath("data/Cuttlebox/" + name); }
    QString filePath(const QString& name) const { return m_root.filePath(name); }

private:
    QTemporaryDir m_root;
    QList<QProcess*> m_processes;
};

// What a command line tool prints, waiting at most five seconds.
inline QString toolOutput(const QString& tool, const QStringList& args)
{
    QProcess x;
    x.start(tool, args);
    x.waitForFinished(5000);
    return QString::fromLatin1(x.readAllStandardOutput());
}

// Mapped top-level windows of the process titled "Cuttlebox" in the normal
// state, as the window manager sees them. The tray icon carries the same
// title but is embedded in the tray, without a WM_STATE of its own.
inline QStringList visibleMainWindows(const QProcess* p)
{
    QStringList found;
    const QStringList ids = toolOutput("xdotool", {"search", "--onlyvisible", "--pid", QString::number(p->processId()),
                                                   "--name", "^Cuttlebox$"})
                                .split('\n', Qt::SkipEmptyParts);
    for (const QString& id : ids)
        if (toolOutput("xprop", {"-id", id, "WM_STATE"}).contains("window state: Normal"))
            found << id;
    return found;
}

} // namespace cbtest
