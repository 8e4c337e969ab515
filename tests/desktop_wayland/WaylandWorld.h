#pragma once
// The real Wayland world: headless sway, our target app as a native Wayland
// client playing the other program, wl-copy/wl-paste playing the other
// clipboard clients and wtype the user's keyboard.
#include "../platform/DesktopWorld.h"
#include "platform/wayland/WaylandDesktop.h"

#include <QList>
#include <QProcess>
#include <QTemporaryDir>

namespace cbtest {

class WaylandWorld : public DesktopWorld {
public:
    WaylandWorld();
    ~WaylandWorld() override;

    cb::Desktop& desktop() override { return wayland; }
    cb::WindowId openTarget(const QString& title) override;
    // With an app id of its choice (the target's class); a terminal pastes
    // with Ctrl+Shift+V and types "^V" for Ctrl+V.
    cb::WindowId openTarget(const QString& title, const QString& appId, bool terminal = false);
    QString targetText(cb::WindowId target) override;
    // What the target wrote beside its text: "keys" (one line per key press).
    QString targetRecord(cb::WindowId target, const QString& suffix);
    void closeTarget(cb::WindowId target) override;
    void minimize(cb::WindowId target) override;
    QString targetProcessPath() override;
    bool offerExternally(const QString& type, const QByteArray& data) override;
    std::optional<QByteArray> readExternally(const QString& type) override;
    void pressKeys(const cb::KeyCombo& combo) override;
    void grabElsewhere(const cb::KeyCombo&) override {}
    bool grabsKeys() const override { return false; }
    bool knowsProcesses() const override { return false; }
    bool minimizes() const override { return false; }

    // Runs a short tool to its end while our event loop keeps running.
    static bool run(const QString& program, const QStringList& args, QByteArray* out = nullptr,
                    int timeoutMs = 10000, const QByteArray& input = {});
    // wtype's arguments for a combination, e.g. -M ctrl -k k -m ctrl.
    static QStringList wtypeKeys(const cb::KeyCombo& combo);

    cb::WaylandDesktop wayland;

private:
    struct Target {
        cb::WindowId id = 0;
        QProcess* process = nullptr;
        QString file;
    };
    QTemporaryDir m_dir;
    QList<Target> m_targets;
    QList<QProcess*> m_owners; // wl-copy in the foreground, killed by PID at the end
    int m_files = 0;
};

inline WorldFactory waylandWorldFactory()
{
    return {"Wayland", [] { return std::make_unique<WaylandWorld>(); }};
}

} // namespace cbtest
