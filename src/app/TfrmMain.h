#pragma once
// The main window: menus, toolbar, status bar, the three panes, the tray icon,
// and the window's life from creation to close. The panes, the commands of
// other parts and the steps they own are plugged in (MainPanes, placeAction,
// LifecycleHooks); this class only wires them.
#include "app/LifecycleHooks.h"
#include "app/MainPanes.h"
#include "app/WindowLayout.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QLabel;
class QSplitter;
class QToolBar;

namespace cb {

struct AppContext;
class CommandSet;
class HelpGuide;
class SettingsApplier;
class TfrmSplash;
class TrayController;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    enum class CreateResult {
        Ok,      // every step ran
        Partial, // a step failed after the store was open; the window still opens
        Fatal    // no usable data folder or database: the program ends
    };

    explicit TfrmMain(AppContext& ctx, QWidget* parent = nullptr);
    ~TfrmMain() override;

    CreationHooks& creationHooks() { return m_creation; }
    ShutdownHooks& shutdownHooks() { return m_shutdown; }
    SettingsApplier& settingsApplier() { return *m_applier; }
    CommandSet& commands() { return *m_commands; }
    TrayController& tray() { return *m_tray; }
    MainPanes& panes() { return m_panes; }
    HelpGuide& help() { return *m_help; }

    // Swaps the placeholder whose objectName equals a->objectName() in every
    // menu and toolbar where it stands.
    void placeAction(QAction* a);

    // The creation steps in their order. splash may be null.
    CreateResult formCreate(TfrmSplash* splash = nullptr);
    // After creation: shows the window, or with StartMin keeps it hidden and
    // only shows the tray icon (minimized when there is no tray).
    void showAtStart();

    // LoadSettings with the error box on failure; true when it ran through.
    bool loadSettings();
    // Layout restore with the error box on failure.
    bool restoreLayout();
    WindowLayout currentLayout() const;
    void applyLayout(const WindowLayout& layout);

    // Hide to the tray (minimize when there is no tray host).
    void mnuHideClick();
    // The tray menu's show/hide toggle.
    void showCuttlebox1Click();
    // The icon's click and the single-instance wake-up: show and activate.
    void systrayDefaultFunction();
    // E&xit / Exit Cuttlebox: close for good.
    void mnuExitClick();
    void helpContents1Click();
    void about1Click();

    bool hiddenToTray() const { return m_hiddenToTray; }
    bool firstActivationPending() const { return m_firstActivationPending; }
    bool closed() const { return m_closed; }
    // The shut-down has begun (and may still be refused by a failing step).
    bool closing() const { return m_closing; }
    bool partialStart() const { return m_partialStart; }
    int savedDesignLeft() const { return m_savedDesignLeft; }
    // Status bar panels 0 (hint), 1 (AutoPaste), 2 (clip list).
    QLabel* statusPanel(int index) const;
    QSplitter* splitter1() const { return m_splitter1; }
    QSplitter* hsplit() const { return m_hsplit; }

    // Lets the tray toggle know that a modal dialog (about box, Options) is up.
    void setModalDialogCheck(std::function<bool()> check) { m_modalOpen = std::move(check); }

    // Runs the first-activation steps (also used when starting hidden).
    void firstActivation();

signals:
    // The shut-down ran through; the program may end.
    void closedForGood();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Runs the window-up hook once, a turn of the event loop from now.
    void scheduleWindowUp();
    bool event(QEvent* event) override;

private:
    void buildWindow();
    void loadSettingsOrThrow();
    void restoreLayoutOrThrow();
    void showError(const QString& text);
    void setHint(const QString& hint);
    void updateToggleCaption();
    // Shut-down steps 1-11; false (window stays open) when one fails.
    bool formCloseQuery();
    // Shut-down steps 12-15.
    void formClose();
    void ensureOnScreen();
    void applyPendingSplit();

    AppContext& m_ctx;
    CommandSet* m_commands = nullptr;
    TrayController* m_tray = nullptr;
    MainPanes m_panes;
    std::unique_ptr<SettingsApplier> m_applier;
    CreationHooks m_creation;
    ShutdownHooks m_shutdown;

    QToolBar* m_toolbar = nullptr;
    QSplitter* m_splitter1 = nullptr;
    QSplitter* m_hsplit = nullptr;
    QLabel* m_panels[3] = {nullptr, nullptr, nullptr};

    std::optional<std::pair<int, int>> m_pendingSplit; // tree width, list height
    std::function<bool()> m_modalOpen;
    HelpGuide* m_help = nullptr;
    int m_savedDesignLeft = 0;
    bool m_hiddenToTray = false;
    bool m_firstActivationPending = false;
    bool m_windowUpPending = false; // the work after the first paint is still to come
    bool m_exitRequested = false;
    bool m_closing = false;
    bool m_closed = false;
    bool m_storeReady = false;
    bool m_partialStart = false;   // a creation step failed: the window opens regardless
    bool m_toldAboutTray = false;  // the close-to-tray message was shown
};

} // namespace cb
