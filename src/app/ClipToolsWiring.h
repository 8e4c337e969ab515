#pragma once
// Commands that make or recall clips from outside the list: New (Manual
// Entry) on the File menu, toolbar and Ctrl+N; Capture Screen and Capture
// Screen Area on the Tools and tray menus; the tray's "Copy Clip ..." menu
// of recent clips.
#include <QObject>
#include <functional>
#include <memory>

namespace cb {

struct AppContext;
class ClipEditor;
class RecentClipsMenu;
class ScreenCapture;
class TfrmMain;

class ClipToolsWiring : public QObject {
    Q_OBJECT
public:
    ClipToolsWiring(AppContext& ctx, TfrmMain& main, ClipEditor* editor, QObject* parent = nullptr);
    ~ClipToolsWiring() override;

    // PasteClip for the recent-clips menu. Until it is set, "Copy Clip ..."
    // stays disabled.
    void setPasteClip(std::function<void(qint64 clipId)> pasteClip);

    void mnuNewClick();
    void recentClips1Click();
    ScreenCapture* screenCapture() const { return m_capture.get(); }
    RecentClipsMenu* recentClipsMenu() const { return m_recent; }

private:
    AppContext& m_ctx;
    TfrmMain& m_main;
    ClipEditor* m_editor;
    std::unique_ptr<ScreenCapture> m_capture;
    RecentClipsMenu* m_recent = nullptr;
    std::function<void(qint64)> m_pasteClip;
};

} // namespace cb
