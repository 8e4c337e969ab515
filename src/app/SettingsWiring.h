#pragma once
// Connects LoadSettings to the real panes: every stored preference reaches
// the widget it governs, at start and whenever the settings are loaded again.
namespace cb {

struct MainPanes;
class SettingsApplier;

void wireSettingsToPanes(SettingsApplier& applier, MainPanes& panes);

} // namespace cb
