#include "app/PauseWiring.h"

#include "app/AppContext.h"
#include "app/CommandSet.h"
#include "app/TfrmMain.h"
#include "app/TrayController.h"
#include "capture/CapturePause.h"
#include "paste/HotkeyManager.h"
#include "store/SettingsTable.h"

#include <QAction>
#include <QLabel>

namespace cb {

namespace {

constexpr const char* kItems[] = {"mnuPause", "popPause"};

} // namespace

PauseWiring::PauseWiring(AppContext& ctx, TfrmMain& main, HotkeyManager* hotkeys, QObject* parent)
    : QObject(parent), m_ctx(ctx), m_main(main), m_pause(new CapturePause(this))
{
    for (const char* name : kItems)
        if (QAction* a = m_main.commands().action(QString::fromLatin1(name))) {
            a->setEnabled(true);
            a->setChecked(false);
            connect(a, &QAction::triggered, this, [this](bool checked) {
                if (checked)
                    pauseCapture();
                else
                    resumeCapture();
            });
        }
    if (hotkeys)
        connect(hotkeys, &HotkeyManager::pauseRequested, this, &PauseWiring::togglePause);
    connect(m_pause, &CapturePause::pausedChanged, this, &PauseWiring::showState);
    // The pause's line comes first in the tooltip.
    m_main.tray().setToolTipLine(QStringLiteral("pause"), QString());
}

void PauseWiring::pauseCapture(int minutes)
{
    if (minutes < 0) {
        bool ok = false;
        minutes = m_ctx.store.isOpen() ? readSetting(m_ctx.store, QStringLiteral("PauseMinutes")).toInt(&ok) : 0;
        if (!ok || minutes < 0)
            minutes = 0;
    }
    minutes = qMin(minutes, kMaxPauseMinutes);
    m_pause->pause(std::chrono::minutes(minutes));
}

void PauseWiring::resumeCapture()
{
    m_pause->resume();
}

void PauseWiring::togglePause()
{
    if (m_pause->isPaused())
        resumeCapture();
    else
        pauseCapture();
}

void PauseWiring::showState(bool paused)
{
    for (const char* name : kItems)
        if (QAction* a = m_main.commands().action(QString::fromLatin1(name)))
            a->setChecked(paused);
    TrayController& tray = m_main.tray();
    tray.setPausedLook(paused);
    const QString text = m_pause->stateText();
    tray.setToolTipLine(QStringLiteral("pause"), text);
    if (QLabel* hint = m_main.statusPanel(0))
        hint->setText(paused ? text : QStringLiteral("Capture resumed"));
}

} // namespace cb
