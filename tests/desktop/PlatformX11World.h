#pragma once
// The real world: an X server with a window manager, our target app playing
// the other program, xclip and xdotool playing the user and other clients.
#include "../platform/DesktopWorld.h"
#include "platform/x11/X11Desktop.h"

#include <QList>
#include <QProcess>
#include <QTemporaryDir>

typedef struct _XDisplay Display;

namespace cbtest {

class X11World : public DesktopWorld {
public:
    X11World();
    ~X11World() override;

    cb::Desktop& desktop() override { return x11; }
    cb::WindowId openTarget(const QString& title) override;
    QString targetText(cb::WindowId target) override;
    void closeTarget(cb::WindowId target) override;
    void minimize(cb::WindowId target) override;
    QString targetProcessPath() override;
    bool offerExternally(const QString& type, const QByteArray& data) override;
    std::optional<QByteArray> readExternally(const QString& type) override;
    void pressKeys(const cb::KeyCombo& combo) override;
    void grabElsewhere(const cb::KeyCombo& combo) override;

    // The target's output file (its text; ".keys" and ".caret" beside it)
    // and its process id.
    QString targetFile(cb::WindowId target) const;
    // What the target wrote beside its text: "keys" or "caret".
    QString targetRecord(cb::WindowId target, const QString& suffix) const;
    qint64 targetPid(cb::WindowId target) const;

    // Runs a short tool to its end while our event loop keeps running.
    static bool run(const QString& program, const QStringList& args, QByteArray* out = nullptr,
                    int timeoutMs = 10000);
    // xdotool's name for a combination, e.g. "ctrl+alt+k".
    static QString xdotoolKeys(const cb::KeyCombo& combo);

    cb::X11Desktop x11;

private:
    struct Target {
        cb::WindowId id = 0;
        QProcess* process = nullptr;
        QString file;
    };
    QTemporaryDir m_dir;
    QList<Target> m_targets;
    QList<QProcess*> m_xclips; // background owners, killed by PID at the end
    Display* m_grabber = nullptr;
    int m_files = 0;
};

inline WorldFactory x11WorldFactory()
{
    return {"X11", [] { return std::make_unique<X11World>(); }};
}

} // namespace cbtest
