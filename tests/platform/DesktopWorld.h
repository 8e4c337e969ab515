#pragma once
// A desktop plus the "other programs" a test needs around it: a target window
// that records its text, another program that writes or reads the clipboard,
// the user's keyboard, and another client holding a key grab. One world runs
// on the simulated desktop, one on a real X server; the shared cases run on
// both.
#include "platform/Desktop.h"

#include <functional>
#include <ostream>
#include <memory>

namespace cbtest {

class DesktopWorld {
public:
    virtual ~DesktopWorld() = default;
    virtual cb::Desktop& desktop() = 0;

    // A target window with this title; it comes up focused. 0 on failure.
    virtual cb::WindowId openTarget(const QString& title) = 0;
    virtual QString targetText(cb::WindowId target) = 0;
    virtual void closeTarget(cb::WindowId target) = 0;
    virtual void minimize(cb::WindowId target) = 0;
    // Executable the target windows run from.
    virtual QString targetProcessPath() = 0;

    // Another program takes the clipboard offering this one type.
    virtual bool offerExternally(const QString& type, const QByteArray& data) = 0;
    // Another program reads one type from the clipboard.
    virtual std::optional<QByteArray> readExternally(const QString& type) = 0;

    // The user presses the combination.
    virtual void pressKeys(const cb::KeyCombo& combo) = 0;
    // Another client grabs the combination.
    virtual void grabElsewhere(const cb::KeyCombo& combo) = 0;

    // What the desktop can do at all: Wayland has no key grabs, no process
    // behind a window, and compositors that have no minimized state.
    virtual bool grabsKeys() const { return true; }
    virtual bool knowsProcesses() const { return true; }
    virtual bool minimizes() const { return true; }
};

struct WorldFactory {
    const char* name;
    std::function<std::unique_ptr<DesktopWorld>()> make;
};

inline void PrintTo(const WorldFactory& f, std::ostream* os)
{
    *os << f.name;
}

} // namespace cbtest
