#include "app/TrayController.h"

#include "app/AppIcon.h"

#include <QMenu>
#include <algorithm>
#include <QSystemTrayIcon>
#include <QTimer>

namespace cb {

TrayController::TrayController(QMenu* pop1, QObject* parent) : QObject(parent)
{
    m_check = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    m_icon = new QSystemTrayIcon(appIcon(), this);
    m_icon->setObjectName(QStringLiteral("TrayIcon1"));
    m_icon->setToolTip(QStringLiteral("Cuttlebox"));
    m_icon->setContextMenu(pop1);
    connect(pop1, &QMenu::aboutToShow, this, &TrayController::menuAboutToShow);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick)
            emit clicked();
    });
    m_poll = new QTimer(this);
    m_poll->setInterval(1000);
    connect(m_poll, &QTimer::timeout, this, &TrayController::poll);
    m_lastAvailable = m_check();
}

void TrayController::setAvailabilityCheck(std::function<bool()> check)
{
    m_check = std::move(check);
    m_lastAvailable = m_check();
}

bool TrayController::trayAvailable() const
{
    return m_check();
}

void TrayController::showIcon()
{
    m_wanted = true;
    m_lastAvailable = m_check();
    if (m_lastAvailable)
        m_icon->show();
    // Keep watching: a tray may come or go while the program runs.
    m_poll->start();
}

void TrayController::hideIcon()
{
    m_wanted = false;
    m_poll->stop();
    m_icon->hide();
}

bool TrayController::iconVisible() const
{
    return m_icon->isVisible();
}

bool TrayController::iconShown() const
{
    return m_wanted && m_icon->isVisible() && m_check();
}

void TrayController::showMessage(const QString& title, const QString& text)
{
    m_lastMessage = text;
    if (iconShown())
        m_icon->showMessage(title, text, QSystemTrayIcon::Information, 8000);
}

void TrayController::setToolTipLine(const QString& topic, const QString& text)
{
    auto it = std::find_if(m_toolTipLines.begin(), m_toolTipLines.end(),
                           [&](const QPair<QString, QString>& line) { return line.first == topic; });
    if (it != m_toolTipLines.end())
        it->second = text;
    else
        m_toolTipLines.append({topic, text});
    m_icon->setToolTip(toolTip());
}

QString TrayController::toolTip() const
{
    QString tip = QStringLiteral("Cuttlebox");
    for (const auto& [topic, text] : m_toolTipLines)
        if (!text.isEmpty())
            tip += QLatin1Char('\n') + text;
    return tip;
}

void TrayController::setPausedLook(bool paused)
{
    m_paused = paused;
    m_icon->setIcon(paused ? pausedAppIcon() : appIcon());
}

void TrayController::poll()
{
    const bool now = m_check();
    if (now == m_lastAvailable)
        return;
    m_lastAvailable = now;
    if (now && m_wanted) {
        // Re-announce the icon to the new tray host.
        m_icon->hide();
        m_icon->show();
    }
    emit availabilityChanged(now);
}

} // namespace cb
