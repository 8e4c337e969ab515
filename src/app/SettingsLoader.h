#pragma once
// LoadSettings: reads every setting the main window holds in memory, in a
// fixed order, writes the defaults that are meant to be stored, and hands
// each result to the parts of the window that show it (through SettingsTarget,
// so the logic runs without widgets).
#include "store/Preferences.h"

#include <QColor>
#include <QString>
#include <stdexcept>

namespace cb {

class ClipStore;
class ShellRegistry;
struct SessionState;

// A numeric setting whose text is not a decimal integer. The text names the
// stored value.
class SettingConversionError : public std::runtime_error {
public:
    SettingConversionError(const QString& key, const QString& value);
    QString key() const { return m_key; }
    QString value() const { return m_value; }
    QString text() const { return QString::fromStdString(what()); }

private:
    QString m_key;
    QString m_value;
};

// Values the shell keeps beside Preferences.
struct ShellSettings {
    QString splashScreen4;   // "N": no splash at start
    bool fitImageRequested = false;
};

// The widget side of LoadSettings. Every call has a no-op default, so a part
// that is not built yet simply ignores its value.
class SettingsTarget {
public:
    virtual ~SettingsTarget() = default;
    virtual void applyFonts(const Preferences&) {}
    virtual void applyLinkColor(const QColor&) {}
    virtual void applyAutoExpand(bool) {}
    // Both AutoPaste commands checked or not, and the status panel text.
    virtual void applyAutoPaste(bool) {}
    // Both capture switches checked (on) or not.
    virtual void applyCapture(bool) {}
    virtual void applyWordWrap(bool) {}
    virtual void applyDisableUrls(bool) {}
    virtual void registerPickerHotkey() {}
    // 0 actual size, 1 scaled to fit (FitImage runs now), 2 stretched.
    virtual void applyImageScale(int) {}
    virtual void applyLiveSpelling(bool) {}
    // Routing command checked and toolbar button pressed, or both released.
    virtual void applyWindowRouting(bool) {}
    virtual void registerGlobalHotkeys() {}
};

// The integer of a decimal text; throws SettingConversionError naming value.
qint64 settingToInt(const QString& key, const QString& value);

// Runs LoadSettings. Throws SettingConversionError at the first numeric
// setting that does not convert (the values before it are already applied,
// those after it keep what prefs held), and SqlError when a write fails.
void loadSettings(ClipStore& store, const ShellRegistry& registry, const SessionState& session,
                  Preferences& prefs, ShellSettings& shell, SettingsTarget& target);

} // namespace cb
