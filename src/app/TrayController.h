#pragma once
// The notification-area icon TrayIcon1 with its menu pop1. When the desktop
// has no tray host the icon cannot show; the controller keeps checking and
// shows it as soon as a tray appears.
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <functional>

class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace cb {

class TrayController : public QObject {
    Q_OBJECT
public:
    explicit TrayController(QMenu* pop1, QObject* parent = nullptr);

    // Replaces the availability check (tests).
    void setAvailabilityCheck(std::function<bool()> check);
    bool trayAvailable() const;

    // The icon should be visible from now on (it shows once a tray exists).
    void showIcon();
    void hideIcon();
    bool iconWanted() const { return m_wanted; }
    bool iconVisible() const;
    // The icon is on show in a tray that exists: the window may hide there.
    bool iconShown() const;
    // A balloon message from the icon (when it is on show).
    void showMessage(const QString& title, const QString& text);
    QString lastMessage() const { return m_lastMessage; }
    QSystemTrayIcon* icon() const { return m_icon; }

    // A line of the tooltip under "Cuttlebox", one per topic, in the order
    // the topics first came; an empty text takes the topic's line away.
    void setToolTipLine(const QString& topic, const QString& text);
    QString toolTip() const;
    // The icon shows that capture is paused.
    void setPausedLook(bool paused);
    bool pausedLook() const { return m_paused; }

signals:
    // A click on the icon (not the menu button).
    void clicked();
    // The menu is about to open (the toggle's caption is set here).
    void menuAboutToShow();
    // A tray host appeared or went away.
    void availabilityChanged(bool available);

private:
    void poll();

    QSystemTrayIcon* m_icon = nullptr;
    QTimer* m_poll = nullptr;
    std::function<bool()> m_check;
    bool m_wanted = false;
    bool m_lastAvailable = false;
    QString m_lastMessage;
    QList<QPair<QString, QString>> m_toolTipLines;
    bool m_paused = false;
};

} // namespace cb
