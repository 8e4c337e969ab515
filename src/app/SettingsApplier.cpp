#include "app/SettingsApplier.h"

#include "app/CommandSet.h"
#include "app/MainPanes.h"

#include <QAction>
#include <QLabel>

namespace cb {

SettingsApplier::SettingsApplier(CommandSet& commands, QLabel* autoPastePanel, MainPanes& panes)
    : m_commands(commands), m_autoPastePanel(autoPastePanel), m_panes(panes)
{
}

void SettingsApplier::setChecked(const char* name, bool on)
{
    if (QAction* a = m_commands.action(QString::fromLatin1(name))) {
        a->setCheckable(true);
        a->setChecked(on);
    }
}

void SettingsApplier::applyFonts(const Preferences& prefs)
{
    if (m_panes.applyFonts)
        m_panes.applyFonts(prefs);
}

void SettingsApplier::applyLinkColor(const QColor& c)
{
    if (onLinkColor)
        onLinkColor(c);
}

void SettingsApplier::applyAutoExpand(bool on)
{
    if (onAutoExpand)
        onAutoExpand(on);
}

void SettingsApplier::applyAutoPaste(bool on)
{
    setChecked("mnuAutoPaste", on);
    setChecked("popAutoPaste", on);
    if (m_autoPastePanel)
        m_autoPastePanel->setText(on ? QStringLiteral("AutoPaste On") : QStringLiteral("AutoPaste Off"));
}

void SettingsApplier::applyCapture(bool on)
{
    setChecked("mnuCapOn", on);
    setChecked("popCapOn", on);
}

void SettingsApplier::applyWordWrap(bool on)
{
    if (onWordWrap)
        onWordWrap(on);
}

void SettingsApplier::applyDisableUrls(bool on)
{
    if (onDisableUrls)
        onDisableUrls(on);
}

void SettingsApplier::registerPickerHotkey()
{
    if (onRegisterPickerHotkey)
        onRegisterPickerHotkey();
}

void SettingsApplier::applyImageScale(int mode)
{
    if (onImageScale)
        onImageScale(mode);
}

void SettingsApplier::applyLiveSpelling(bool on)
{
    if (onLiveSpelling)
        onLiveSpelling(on);
}

void SettingsApplier::applyWindowRouting(bool on)
{
    setChecked("WindowRouting1", on);
}

void SettingsApplier::registerGlobalHotkeys()
{
    if (onRegisterGlobalHotkeys)
        onRegisterGlobalHotkeys();
}

} // namespace cb
