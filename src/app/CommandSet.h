#pragma once
// The main window's commands as QActions, built from the command tables, and
// the menus, toolbar and tray menu that show them. Placeholders of commands
// that another part owns stay disabled until that part places its own action.
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QIcon;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace cb {

// The icon with a clearly faded look for its disabled state.
QIcon withClearDisabledLook(const QIcon& base);

class CommandSet : public QObject {
    Q_OBJECT
public:
    explicit CommandSet(QObject* parent = nullptr);

    // The action now standing for the command, or nullptr.
    QAction* action(const QString& name) const;
    QStringList names() const { return m_actions.keys(); }

    void buildMenuBar(QMenuBar* bar);
    void buildToolbar(QToolBar* bar);
    QMenu* buildTrayMenu(QWidget* parent);

    // Swaps the action of the same objectName in every menu and toolbar where
    // it stands; a checkable placeholder passes its check mark on. Takes no
    // ownership of a. Unknown names are added to nothing and return false.
    bool placeAction(QAction* a);

    // The menus by objectName ("File1", ...; submenus too).
    QMenu* menu(const QString& name) const;

private:
    QAction* placeholder(const struct CommandSpec& cmd);
    void track(QWidget* container);
    QAction* menuStandIn(QAction* a, const QString& caption);

    QHash<QString, QAction*> m_actions;
    QHash<QString, QMenu*> m_menus;
    QHash<QString, QString> m_toolbarHints;
    QHash<QString, QString> m_menuCaptions; // the main menu's caption of each command
    QMenu* m_trayMenu = nullptr;
    QList<QPointer<QWidget>> m_containers;
};

} // namespace cb
