#pragma once
// Puts the output commands into the main window: Save As, the two merges,
// Export Category List, printing, e-mail and Launch URL, in the menus, the
// toolbar and the pop-up menus of the clip list and the viewer.
#include <QObject>
#include <QString>
#include <memory>

class QAction;

namespace cb {

struct AppContext;
class TfrmMain;
class FileCommands;
class PrintCommands;
class PrintDialogs;

class OutputWiring : public QObject {
    Q_OBJECT
public:
    OutputWiring(AppContext& ctx, TfrmMain& main, QObject* parent = nullptr);
    ~OutputWiring() override;

    FileCommands* fileCommands() const { return m_files; }
    PrintCommands* printCommands() const { return m_print; }
    // mnuSMTPClick: the e-mail dialog, or the note that settings are missing.
    void sendClipByEmail();

private:
    // A working action in place of the window's placeholder of that name,
    // with its caption, shortcut and hints.
    QAction* place(const char* name);
    void launchSelectedUrl();

    AppContext& m_ctx;
    TfrmMain& m_main;
    FileCommands* m_files = nullptr;
    PrintCommands* m_print = nullptr;
    std::unique_ptr<PrintDialogs> m_printDialogs;
};

} // namespace cb
