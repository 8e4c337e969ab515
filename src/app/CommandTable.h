#pragma once
// Every command of the main menu, the toolbar and the tray menu pop1: its
// object name, caption, hint ("short|long") and shortcut. The window builds
// placeholders from these tables; a subsystem that owns a command hands in a
// QAction with the same objectName (TfrmMain::placeAction) and the placeholder
// is swapped for it everywhere it stands.
#include <QList>
#include <QString>

namespace cb {

struct CommandSpec {
    enum Kind { Command, Separator, SubmenuBegin, SubmenuEnd };
    Kind kind = Command;
    const char* name = "";     // QAction objectName (or QMenu objectName)
    const char* caption = "";  // with "&" accelerators
    const char* hint = "";     // "short|long"; the long part shows in the status bar
    const char* shortcut = ""; // QKeySequence portable text
    bool checkable = false;
    bool builtHere = false;    // handled by the shell itself, enabled at once
    bool hidden = false;
};

struct MenuSpec {
    const char* name;    // QMenu objectName
    const char* caption; // "&File", ...
    QList<CommandSpec> items;
};

// The six menus of the menu bar, in order.
const QList<MenuSpec>& mainMenuTable();

// The tray menu pop1, in order.
const QList<CommandSpec>& trayMenuTable();

// The toolbar ToolBar1: each entry names a menu command it runs (the same
// QAction) and carries the button's own hint; a Separator entry separates.
struct ToolbarSpec {
    const char* command; // objectName of a menu command, "" for a separator
    const char* hint;    // "tooltip|status text"
    const char* icon;    // freedesktop icon name
};
const QList<ToolbarSpec>& toolbarTable();

// "short|long" → long part (the whole text when there is no "|").
QString longHint(const QString& hint);
QString shortHint(const QString& hint);

} // namespace cb
