#pragma once
// Wires the parts of the program into the main window: their panes, their
// commands (placed over the menu placeholders) and their creation and
// shut-down steps. Lives as long as the main window.
#include "platform/HeapTuning.h"

#include <QObject>
#include <QString>
#include <memory>

namespace cb {

struct AppContext;
class CaptureCycle;
class ClipToolsWiring;
class EditorWiring;
class PasteWiring;
class PauseWiring;
class SearchWiring;
class RulesWiring;
class PickerWiring;
class RoutingWiring;
class SourceWindowTracker;
class TfrmMain;

class Composition : public QObject {
    Q_OBJECT
public:
    Composition(AppContext& ctx, TfrmMain& main, QObject* parent = nullptr);
    ~Composition() override;

    // The running capture, from joining the clipboard watch until leaving it.
    CaptureCycle* capture() const { return m_capture.get(); }
    // PasteClip, the hotkeys and the copy commands.
    PasteWiring* paste() const { return m_paste.get(); }
    RulesWiring* rules() const { return m_rules.get(); }
    // Pause Capture: its commands, hotkey and tray look.
    PauseWiring* pause() const { return m_pause; }

private:
    void wireCapture();
    void startCapture();
    void stopCapture();
    void setCaptureSwitch(bool on);

    AppContext& m_ctx;
    TfrmMain& m_main;
    QString m_panel1Before;
    std::unique_ptr<SourceWindowTracker> m_tracker;
    std::unique_ptr<CaptureCycle> m_capture;
    std::unique_ptr<PasteWiring> m_paste;
    PauseWiring* m_pause = nullptr;
    std::unique_ptr<SearchWiring> m_search;
    std::unique_ptr<RulesWiring> m_rules;
    std::unique_ptr<RoutingWiring> m_routing;
    std::unique_ptr<PickerWiring> m_picker;
    std::unique_ptr<EditorWiring> m_editor;
    std::unique_ptr<ClipToolsWiring> m_clipTools;
    IdleHeapRelease m_idleHeapRelease;
};

} // namespace cb
