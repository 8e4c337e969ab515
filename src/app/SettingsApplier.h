#pragma once
// Applies loaded settings to the main window: check marks of the switches,
// the AutoPaste status panel, fonts; and hands the rest to the parts that own
// them through hooks filled in by the composition.
#include "app/SettingsLoader.h"

#include <functional>

class QLabel;

namespace cb {

class CommandSet;
struct MainPanes;

class SettingsApplier : public SettingsTarget {
public:
    SettingsApplier(CommandSet& commands, QLabel* autoPastePanel, MainPanes& panes);

    std::function<void(const QColor&)> onLinkColor;
    std::function<void(bool)> onAutoExpand;
    std::function<void(bool)> onWordWrap;
    std::function<void(bool)> onDisableUrls;
    std::function<void()> onRegisterPickerHotkey;
    std::function<void(int)> onImageScale;
    std::function<void(bool)> onLiveSpelling;
    std::function<void()> onRegisterGlobalHotkeys;
    // Withdraws the picker, next, previous and open-window hotkeys while the
    // Options dialog is open (clip hotkeys stay); the reload after the dialog
    // registers them again through the two hooks above.
    std::function<void()> onWithdrawProgramHotkeys;

    void applyFonts(const Preferences& prefs) override;
    void applyLinkColor(const QColor& c) override;
    void applyAutoExpand(bool on) override;
    void applyAutoPaste(bool on) override;
    void applyCapture(bool on) override;
    void applyWordWrap(bool on) override;
    void applyDisableUrls(bool on) override;
    void registerPickerHotkey() override;
    void applyImageScale(int mode) override;
    void applyLiveSpelling(bool on) override;
    void applyWindowRouting(bool on) override;
    void registerGlobalHotkeys() override;

private:
    void setChecked(const char* name, bool on);

    CommandSet& m_commands;
    QLabel* m_autoPastePanel;
    MainPanes& m_panes;
};

} // namespace cb
