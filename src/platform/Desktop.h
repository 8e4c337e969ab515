#pragma once
// The operating-system services that capture, hotkeys, pasting and window
// routing drive. One implementation talks to X11; a simulated one serves the
// logic tests. Everything here runs on the UI thread.
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace cb {

using WindowId = quint64; // 0 means "no window"

struct KeyCombo {
    Qt::KeyboardModifiers modifiers; // Shift, Control, Alt (Meta is not used)
    int key = 0;                     // a Qt::Key
    bool isValid() const { return key != 0; }
    bool operator==(const KeyCombo&) const = default;
};

struct WindowInfo {
    WindowId id = 0;
    QString title;
    QString className;     // WM_CLASS class part
    bool visible = false;  // mapped and not hidden
    bool minimized = false;
    WindowId owner = 0;    // WM_TRANSIENT_FOR
    bool isDockOrDesktop = false; // plays the taskbar / desktop
    QRect geometry;
};

// One key of the current keyboard layout and the modifiers that give a
// character on it (Shift for 'A' on a US layout).
struct KeyStroke {
    int key = 0; // a Qt::Key
    Qt::KeyboardModifiers modifiers;
    bool operator==(const KeyStroke&) const = default;
};

// Clipboard formats in the order the owner offers them: MIME type → bytes.
using ClipboardFormats = QList<QPair<QString, QByteArray>>;

// One clipboard change as it stood when it was noticed. The selection keeps
// no history, so a change is readable only until the next one: a desktop
// that can read at once hands these over, and whatever handles them later
// (storing, the list, the viewer) no longer races the next copy.
struct ClipboardSnapshot {
    quint64 sequence = 0;
    bool ownWrite = false;   // our own program took the clipboard
    bool unreadable = false; // the owner did not answer for its targets or a planned one
    WindowId foreground = 0;
    QString foregroundTitle;
    QStringList formats;            // as clipboardFormats() would answer
    QHash<QString, QByteArray> data; // the planned targets that were read
    qint64 noticedNs = 0;           // CLOCK_MONOTONIC when the notice arrived
};

// Which of the offered targets a snapshot reads. Called on the reading
// thread: it must not touch anything but its argument.
using SnapshotPlan = std::function<QStringList(const QStringList& offered)>;

class Desktop : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Desktop() override = default;

    // False when there is no usable display (the backend still answers,
    // with empty results).
    virtual bool isAvailable() const = 0;

    // --- Clipboard (the CLIPBOARD selection) ---
    // Running counter, one step per change noticed.
    virtual quint64 clipboardSequence() const = 0;
    // Targets the current owner offers (never "TARGETS" and the like).
    virtual QStringList clipboardFormats() = 0;
    // Data of one target; nullopt when the owner is gone, refuses or does not
    // answer within a bounded wait.
    virtual std::optional<QByteArray> clipboardData(const QString& mimeType) = 0;
    // Bytes of one target taken at all; a longer transfer is abandoned while
    // it arrives (clipboardData then answers nullopt).
    virtual void setClipboardReadLimit(qint64 bytes) { Q_UNUSED(bytes) }
    // Take the clipboard with these formats. Returns false on failure.
    virtual bool setClipboard(const ClipboardFormats& formats) = 0;
    virtual bool ownsClipboard() const = 0;

    // Reading at notice time. A desktop that can, starts taking a snapshot
    // of every change (read by plan) once the plan is set, announces each by
    // clipboardChanged and hands them over in order.
    virtual bool takesClipboardSnapshots() const { return false; }
    virtual void setClipboardSnapshotPlan(SnapshotPlan plan) { Q_UNUSED(plan) }
    virtual QList<ClipboardSnapshot> takeClipboardSnapshots() { return {}; }
    // No more snapshots after the one being read; those taken stay to be
    // collected (at shut-down, so nothing read is lost).
    virtual void stopClipboardSnapshots() {}

    // --- Global hotkeys ---
    // False when the combination cannot be grabbed (another client holds it).
    // Keys the program synthesizes itself never set off its own hotkeys: a
    // backend whose grabs would take them withdraws the grabs on that key
    // while it goes out.
    virtual bool registerHotkey(int id, const KeyCombo& combo) = 0;
    virtual void unregisterHotkey(int id) = 0;

    // --- Keyboard input to the focused window ---
    // Press (down=true) or release one key, a Qt::Key (modifiers included,
    // e.g. Qt::Key_Control).
    virtual bool sendKey(int qtKey, bool down) = 0;
    // Type one character, also one with no key on the current layout. May
    // let pending events run while it waits for a keymap change to settle.
    virtual bool typeCharacter(char32_t ch) = 0;
    // The key and modifiers that produce ch on the current layout; nullopt
    // when the layout has no key for it (typeCharacter still types it).
    virtual std::optional<KeyStroke> keyForCharacter(char32_t ch) { Q_UNUSED(ch); return std::nullopt; }
    // Shift, Control and Alt keys that are down right now (physical or sent).
    virtual Qt::KeyboardModifiers heldModifiers() { return {}; }

    // --- Foreground and windows ---
    virtual WindowId foregroundWindow() = 0;
    // Activates the window, restoring it when minimized.
    virtual bool activateWindow(WindowId window) = 0;
    // Top-level client windows, front to back.
    virtual QList<WindowInfo> topLevelWindows() = 0;
    virtual std::optional<WindowInfo> windowInfo(WindowId window) = 0;
    // Full path of the executable of the process owning the window, or "".
    virtual QString windowProcessFileName(WindowId window) = 0;
    // Texts of the window's child controls, where the platform exposes them.
    virtual QStringList childWindowTexts(WindowId window) = 0;
    // Where a pop-up for the focused application's text caret goes: just
    // below the caret (its bottom-left corner) when the caret can be read,
    // else the pointer.
    virtual QPoint caretPosition() = 0;
    virtual QPoint pointerPosition() = 0;
    // Usable screen area (without docks/panels).
    virtual QRect workArea() = 0;
    // The usable area of the monitor holding point.
    virtual QRect workAreaAt(const QPoint& point) { Q_UNUSED(point); return workArea(); }
    // The whole screen, or a part of it, as a picture.
    virtual QImage grabScreen(const QRect& area = {}) = 0;

signals:
    // One per clipboard change, with the new sequence number.
    void clipboardChanged(quint64 sequence);
    // A registered hotkey was pressed.
    void hotkeyPressed(int id);
    // A registered hotkey stopped working (another program took it while it
    // was withdrawn); it counts as unregistered from now on.
    void hotkeyLost(int id);
};

} // namespace cb
