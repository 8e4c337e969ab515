#pragma once
// A simulated desktop for logic tests: windows with titles, classes and a
// z-order, a foreground window, a clipboard with formats and a sequence
// number, hotkeys a test presses, and a log of every key event sent. Keys sent
// to the foreground window are interpreted like a plain US-layout text field:
// characters are appended to its text, Ctrl+V pastes the clipboard's text,
// Backspace removes the last character.
#include "platform/Desktop.h"

#include <QHash>
#include <QMap>
#include <QSet>

namespace cb {

class SimDesktop : public Desktop {
    Q_OBJECT
public:
    explicit SimDesktop(QObject* parent = nullptr);

    // One entry per event sent through the interface.
    struct KeyEvent {
        enum Kind { Key, Character } kind = Key;
        int key = 0;       // Kind Key: the Qt::Key
        bool down = false; // Kind Key
        char32_t ch = 0;   // Kind Character: typed without a layout key
        bool operator==(const KeyEvent&) const = default;
    };

    // --- what the test sets up ---
    void setAvailable(bool available) { m_available = available; }
    // A new top-level window, placed in front (not activated).
    WindowId addWindow(const QString& title, const QString& className = {},
                       const QString& processPath = {});
    // The window goes away; later calls about it answer "no window".
    void removeWindow(WindowId window);
    void setTitle(WindowId window, const QString& title);
    void setVisible(WindowId window, bool visible);
    void setMinimized(WindowId window, bool minimized);
    void setOwner(WindowId window, WindowId owner);
    void setDockOrDesktop(WindowId window, bool dock);
    void setChildTexts(WindowId window, const QStringList& texts);
    // The user brings a window to the front (0: nothing has the focus).
    void focusWindow(WindowId window);
    // A window that ignores activation requests (focus stealing prevention).
    void setRefusesActivation(WindowId window, bool refuses);
    QString windowText(WindowId window) const;
    void setWindowText(WindowId window, const QString& text);

    // Another program takes the clipboard with these formats.
    void setExternalClipboard(const ClipboardFormats& formats);
    // The program that owns the clipboard exits: the clipboard is empty now,
    // which is a change of its own (as on X11).
    void externalOwnerExits();
    // The owner no longer answers requests for data (it hangs or is gone).
    void setClipboardOwnerUnresponsive(bool unresponsive) { m_ownerHangs = unresponsive; }
    // The owner lists this target but never delivers it (empty: none such).
    void setUnreadableTarget(const QString& target) { m_unreadableTarget = target; }
    // Read every change when it is noticed, as the X11 backend does
    // (snapshots); off by default, so the clipboard is read when handled.
    void setTakesSnapshots(bool on) { m_takesSnapshots = on; }
    // The owner of the next change is gone before it can be read.
    void setNextOwnerVanishes(bool vanishes) { m_nextOwnerVanishes = vanishes; }
    // What another program reading the clipboard gets.
    ClipboardFormats clipboardContents() const { return m_clipboard; }
    std::optional<QByteArray> externalRead(const QString& mimeType) const;

    // The user presses a combination: a registered hotkey fires (returns
    // true), else the keys go to the focused window like typing.
    bool pressHotkey(const KeyCombo& combo);
    // Another program holds this combination: registering it fails.
    void grabElsewhere(const KeyCombo& combo);
    void releaseElsewhere(const KeyCombo& combo);
    QMap<int, KeyCombo> registeredHotkeys() const { return m_hotkeys; }

    QList<KeyEvent> keyLog() const { return m_log; }
    void clearKeyLog() { m_log.clear(); }
    // The log as text, e.g. "+Ctrl +V -V -Ctrl 'é'".
    QString keyLogText() const;

    void setCaret(std::optional<QPoint> caret) { m_caret = caret; }
    void setPointer(const QPoint& p) { m_pointer = p; }
    void setWorkArea(const QRect& r) { m_workArea = r; }
    void setScreen(const QImage& image) { m_screen = image; }

    // --- Desktop ---
    bool isAvailable() const override { return m_available; }
    quint64 clipboardSequence() const override { return m_sequence; }
    QStringList clipboardFormats() override;
    std::optional<QByteArray> clipboardData(const QString& mimeType) override;
    bool setClipboard(const ClipboardFormats& formats) override;
    bool ownsClipboard() const override { return m_available && m_weOwn; }
    bool takesClipboardSnapshots() const override { return m_takesSnapshots && m_plan != nullptr; }
    void setClipboardSnapshotPlan(SnapshotPlan plan) override { m_plan = std::move(plan); }
    QList<ClipboardSnapshot> takeClipboardSnapshots() override { return std::exchange(m_snapshots, {}); }
    void stopClipboardSnapshots() override { m_plan = nullptr; }
    bool registerHotkey(int id, const KeyCombo& combo) override;
    void unregisterHotkey(int id) override;
    bool sendKey(int qtKey, bool down) override;
    bool typeCharacter(char32_t ch) override;
    std::optional<KeyStroke> keyForCharacter(char32_t ch) override;
    Qt::KeyboardModifiers heldModifiers() override;
    WindowId foregroundWindow() override { return m_available ? m_foreground : 0; }
    bool activateWindow(WindowId window) override;
    QList<WindowInfo> topLevelWindows() override;
    std::optional<WindowInfo> windowInfo(WindowId window) override;
    QString windowProcessFileName(WindowId window) override;
    QStringList childWindowTexts(WindowId window) override;
    int windowListQueries() const { return m_windowListQueries; }
    QPoint caretPosition() override;
    QPoint pointerPosition() override { return m_pointer; }
    QRect workArea() override { return m_workArea; }
    QImage grabScreen(const QRect& area = {}) override;

private:
    struct Window {
        WindowInfo info;
        QString processPath;
        QString text;
        QStringList childTexts;
        bool refusesActivation = false;
    };
    void raise(WindowId window);
    void deliverKey(int qtKey);
    void insertText(const QString& text);
    QString clipboardText() const;
    // Snapshot (when taken) and notice of the change just made.
    void announceChange();

    bool m_available = true;
    int m_windowListQueries = 0;
    WindowId m_nextId = 0x400001;
    QHash<WindowId, Window> m_windows;
    QList<WindowId> m_zOrder; // front to back
    WindowId m_foreground = 0;

    ClipboardFormats m_clipboard;
    quint64 m_sequence = 0;
    bool m_weOwn = false;
    bool m_ownerHangs = false;
    QString m_unreadableTarget;
    bool m_takesSnapshots = false;
    bool m_nextOwnerVanishes = false;
    SnapshotPlan m_plan;
    QList<ClipboardSnapshot> m_snapshots;

    QMap<int, KeyCombo> m_hotkeys;
    QList<KeyCombo> m_grabbedElsewhere;
    QSet<int> m_down; // keys held down
    QList<KeyEvent> m_log;

    std::optional<QPoint> m_caret;
    QPoint m_pointer;
    QRect m_workArea{0, 0, 1280, 1000};
    QImage m_screen;
};

} // namespace cb
