#pragma once
// The clip editor in the running program: the editor on the viewer's Clip
// tab with its toolbar, and the menu commands that act on it (File Save, Edit
// Undo/Paste/Clip Font/Find/Replace Within Clip, the case commands, Reformat),
// Word Wrap's setting, and the save before the category changes or the
// window closes.
#include <QObject>
#include <memory>

namespace cb {

struct AppContext;
class ClipEditor;
class TfrmMain;

class EditorWiring : public QObject {
    Q_OBJECT
public:
    EditorWiring(AppContext& ctx, TfrmMain& main, QObject* parent = nullptr);
    ~EditorWiring() override;

    ClipEditor* editor() const { return m_editor.get(); }
    // The spelling options dialog, for the Options dialog's spell-checker
    // "Options..." button.
    void openSpellOptions();

private:
    void wireCommands();
    // The editor's commands follow what is shown: a text clip on the Clip
    // tab, else they have nothing to act on.
    void updateAvailability();

    AppContext& m_ctx;
    TfrmMain& m_main;
    std::unique_ptr<ClipEditor> m_editor;
};

} // namespace cb
