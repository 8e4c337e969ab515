#pragma once
// The simulated world: every "other program" is played by SimDesktop itself.
#include "DesktopWorld.h"
#include "platform/sim/SimDesktop.h"

namespace cbtest {

class SimWorld : public DesktopWorld {
public:
    cb::Desktop& desktop() override { return sim; }
    cb::WindowId openTarget(const QString& title) override
    {
        const cb::WindowId id = sim.addWindow(title, QStringLiteral("cb_target_app"), targetProcessPath());
        sim.focusWindow(id);
        return id;
    }
    QString targetText(cb::WindowId target) override { return sim.windowText(target); }
    void closeTarget(cb::WindowId target) override { sim.removeWindow(target); }
    void minimize(cb::WindowId target) override { sim.setMinimized(target, true); }
    QString targetProcessPath() override { return QStringLiteral("/opt/sim/cb_target_app"); }
    bool offerExternally(const QString& type, const QByteArray& data) override
    {
        sim.setExternalClipboard({{type, data}});
        return true;
    }
    std::optional<QByteArray> readExternally(const QString& type) override
    {
        return sim.externalRead(type);
    }
    void pressKeys(const cb::KeyCombo& combo) override { sim.pressHotkey(combo); }
    void grabElsewhere(const cb::KeyCombo& combo) override { sim.grabElsewhere(combo); }

    cb::SimDesktop sim;
};

inline WorldFactory simWorldFactory()
{
    return {"Sim", [] { return std::make_unique<SimWorld>(); }};
}

} // namespace cbtest
