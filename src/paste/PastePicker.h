#pragma once
// The paste picker: the picker hotkey pops up the most recent clips at the
// text caret of the application the user is typing in; the picked clip goes
// to the clipboard and is pasted there. With our own main window in front the
// hotkey acts as a plain Ctrl+V.
#include "paste/PickerWindow.h"
#include "platform/Desktop.h"

#include <QObject>
#include <functional>
#include <optional>

namespace cb {

class ClipStore;
struct Preferences;
struct SessionState;

// The clips the picker lists, newest first; nullopt when the query failed.
std::optional<QList<PickerRow>> pickerRows(const ClipStore& store, int limit, bool showTrash,
                                           qint64 trashCategoryId);

class PastePicker : public QObject {
    Q_OBJECT
public:
    PastePicker(Desktop& desktop, ClipStore& store, const Preferences& prefs, SessionState& session,
                QObject* parent = nullptr);

    // The picker hotkey is withdrawn while the picker is up.
    std::function<void()> unregisterPickerHotkey;
    std::function<void()> registerPickerHotkey;
    // Puts the clip on the clipboard (and, with AutoPaste on, pastes it into
    // the AutoPaste target). False when it could not.
    std::function<bool(qint64 clipId)> pasteClip;
    // The key codes that paste into this window; Ctrl+V unless set.
    std::function<QString(WindowId)> pasteCodesFor;
    // Hides the main window into the notification area.
    std::function<void()> hideMainWindow;
    // How long activating a window may take.
    void setActivationTimeout(int ms) { m_activationMs = ms; }

    // The picker on display, for tests and benchmarks (null otherwise).
    TfrmCTRLV* picker() const { return m_picker; }
    bool isOpen() const { return m_picker != nullptr; }

public slots:
    // The whole operation; returns when the picker has closed.
    void run();

signals:
    // The picker is on the screen with its rows, its selection made.
    void pickerShown(TfrmCTRLV* picker);
    // The operation ended: the clip pasted (0 for none).
    void finished(qint64 pastedClipId);

private:
    qint64 showAndPick(TfrmCTRLV& form, WindowId* userWindow);

    Desktop& m_desktop;
    ClipStore& m_store;
    const Preferences& m_prefs;
    SessionState& m_session;
    TfrmCTRLV* m_picker = nullptr;
    int m_activationMs = 1000;
    bool m_running = false;
};

} // namespace cb
