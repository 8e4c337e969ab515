#pragma once
// Pause Capture in the window: the main menu's and the tray's check items,
// the program-wide hotkey, the tray icon's look and tooltip. A pause started
// here ends by itself after PauseMinutes minutes ("0": when resumed).
#include <QObject>

namespace cb {

struct AppContext;
class CapturePause;
class HotkeyManager;
class TfrmMain;

class PauseWiring : public QObject {
    Q_OBJECT
public:
    PauseWiring(AppContext& ctx, TfrmMain& main, HotkeyManager* hotkeys, QObject* parent = nullptr);

    // Longest pause that ends by itself: a day.
    static constexpr int kMaxPauseMinutes = 24 * 60;

    CapturePause& pause() const { return *m_pause; }
    // minutes < 0: as the setting PauseMinutes says; 0: until resumed.
    void pauseCapture(int minutes = -1);
    void resumeCapture();
    void togglePause();

private:
    void showState(bool paused);

    AppContext& m_ctx;
    TfrmMain& m_main;
    CapturePause* m_pause = nullptr;
};

} // namespace cb
