#pragma once
// Plugs recall into the main window: PasteClip behind the copy commands, the
// list's double-click and the viewer's Copy; the AutoPaste switch; the global
// hotkeys with their creation and shut-down steps; the Hotkey column's text;
// the clip properties dialog.
//
// For other parts: paster() is PasteClip and the paste key of a window;
// hotkeys() holds the hotkey table, its pickerRequested() signal (the paste
// picker connects there) and reloadProgramHotkeys(). Running LoadSettings
// again (after the Options dialog) re-registers the program-wide hotkeys on
// its own.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace cb {

struct AppContext;
class ClipPaster;
class HotkeyManager;
class TfrmMain;

class PasteWiring : public QObject {
    Q_OBJECT
public:
    PasteWiring(AppContext& ctx, TfrmMain& main, QObject* parent = nullptr);
    ~PasteWiring() override;

    // Null without a desktop backend.
    ClipPaster* paster() const { return m_paster.get(); }
    HotkeyManager* hotkeys() const { return m_hotkeys.get(); }

    // mnuCopyClick: the editor's selection when it has the focus, else the
    // selected clip through PasteClip.
    void copyCommand();
    // Cut: the editor's selection when it has the focus, else the selected
    // clip is copied and then deleted.
    void cutCommand();
    // mnuAutoPasteClick.
    void toggleAutoPaste();
    // mnuPropClick: the selected clip's properties, then the clip hotkeys
    // again from the database.
    void openProperties();

    // While this says true, hotkey presses are ignored (Options dialog open).
    void setOptionsOpenCheck(std::function<bool()> check) { m_optionsOpen = std::move(check); }

private:
    void wireCommands();
    void wireHotkeys();
    void pasteSelected();
    void setEditorsReadOnly(bool readOnly);
    void updateCommandStates();

    AppContext& m_ctx;
    TfrmMain& m_main;
    std::unique_ptr<ClipPaster> m_paster;
    std::unique_ptr<HotkeyManager> m_hotkeys;
    std::function<bool()> m_optionsOpen;
    bool m_textWasReadOnly = false;
    bool m_commentsWereReadOnly = false;
};

} // namespace cb
