#pragma once
// The program's global hotkeys: every clip's own hotkey (the table of at most
// 255, rebuilt from the database), and the four program-wide ones whose
// combinations are settings: paste picker (PastePicker/PPickerHK), paste next
// (PasteNext/PasteNextHK), paste previous (PastePrev/PastePrevHK), open
// the main window (OpenCB/OpenCBHK) and pause capture
// (PauseCapture/PauseCaptureHK).
//
// Presses arrive from the desktop once install() ran (the application's
// message hook). They are handled one at a time: a press that comes while
// another is being handled waits for it, and the event loop keeps running
// meanwhile (clipboard requests, captures, paints).
//
// What the window supplies: the clip list (for paste next/previous) and
// whether presses are to be ignored (Options dialog open, shutting down).
// What others connect to: pickerRequested() (the paste picker) and
// openWindowRequested() (the main window's show action).
#include "platform/Desktop.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

namespace cb {

class ClipPaster;
class ClipStore;
struct SessionState;

// One registered clip hotkey.
struct ClipHotkey {
    int id = 0;           // the desktop registration id
    qint64 clipRowId = 0;
    int action = 0;       // HotkeyAction: 0 clipboard only, 1 paste, 2 type
    QString chars;        // HotkeyChars as stored
    bool registered = false; // the desktop took the combination
};

// The clip list as paste next/previous walk it.
struct ClipListAccess {
    std::function<int()> selectedRow;       // first selected row, -1 none
    std::function<int()> rowCount;
    std::function<qint64(int row)> clipAt;
    std::function<void(int row)> selectRow; // select this row only
};

class HotkeyManager : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxClipHotkeys = 255;
    enum : int {
        PickerHotkeyId = 1,
        PasteNextHotkeyId = 2,
        PastePrevHotkeyId = 3,
        OpenWindowHotkeyId = 4,
        PauseHotkeyId = 5,
        FirstClipHotkeyId = 100, // clip hotkey n (from 0) is FirstClipHotkeyId + n
    };

    HotkeyManager(Desktop& desktop, ClipStore& store, SessionState& session, ClipPaster& paster,
                  QObject* parent = nullptr);
    ~HotkeyManager() override;

    // --- clip hotkeys ---
    // Withdraws the table, reads every clip with a hotkey and registers the
    // first 255. A combination the desktop refuses (held by another program)
    // is skipped quietly.
    void RegisterClipHotkeys();
    void UnregisterClipHotkeys();
    const QList<ClipHotkey>& clipHotkeys() const { return m_table; }

    // --- program-wide hotkeys ---
    // The picker's combination (PPickerHK) when PastePicker is "1"; withdrawn
    // first, so a changed or switched-off combination stops at once.
    void RegisterPickerHotkey();
    void UnregisterPickerHotkey();
    // Writes PasteNext/PasteNextHK = "1"/"Alt+Down" and PastePrev/PastePrevHK =
    // "1"/"Alt+Up" when absent, then (re-)registers next, previous, open
    // window and pause by their settings.
    void RegisterGlobalHotkeys();
    void UnregisterGlobalHotkeys();
    // After the settings changed (Options dialog): picker and the three others
    // again from the stored settings.
    void reloadProgramHotkeys();
    // Everything off the air (closing).
    void unregisterAll();
    // The picker's combination text as last read ("" when off).
    QString pickerShortcut() const { return m_pickerText; }

    // --- presses ---
    // Connects to / disconnects from the desktop's hotkey presses.
    void install();
    void remove();
    bool installed() const { return m_installed; }
    // Handles one press (queued behind a running one).
    void hotkeyPressed(int id);
    bool busy() const { return m_running; }

    // Window hooks.
    ClipListAccess list;
    std::function<bool()> ignorePresses; // true: drop presses (Options open, closing)

signals:
    void pickerRequested();
    void openWindowRequested();
    void pauseRequested();
    // A press has been dealt with (also when it did nothing).
    void hotkeyHandled(int id);

private:
    void dispatch(int id);
    void pasteWalk(int step);
    void runClipHotkey(const ClipHotkey& entry);
    void releaseHeldKeys(int hotkeyKey);
    WindowId keyTarget();
    bool registerSetting(int id, const QString& enableKey, const QString& comboKey);

    Desktop& m_desktop;
    ClipStore& m_store;
    SessionState& m_session;
    ClipPaster& m_paster;
    QList<ClipHotkey> m_table;
    QList<int> m_pending;
    QString m_pickerText;
    bool m_running = false;
    bool m_installed = false;
};

} // namespace cb
