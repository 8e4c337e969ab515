#pragma once
// The desktop services in a Wayland session whose compositor offers the
// data-control protocol (wlroots compositors, KDE Plasma, Hyprland...):
// clipboard through data-control on a reader thread of its own, keys
// through the virtual keyboard, windows through foreign-toplevel. Global
// key grabs do not exist on Wayland: hotkeys are kept for the compositor's
// bindings, which run our command line.
#include "platform/Desktop.h"

#include <QElapsedTimer>
#include <QHash>
#include <atomic>
#include <memory>

class QWindow;

namespace cb::wayland {
class DataControlWatcher;
class VirtualKeyboard;
class WaylandConnection;
} // namespace cb::wayland

namespace cb {

class WaylandDesktop : public Desktop {
    Q_OBJECT
public:
    explicit WaylandDesktop(QObject* parent = nullptr);
    ~WaylandDesktop() override;

    bool isAvailable() const override;

    quint64 clipboardSequence() const override { return m_sequence; }
    QStringList clipboardFormats() override;
    std::optional<QByteArray> clipboardData(const QString& mimeType) override;
    void setClipboardReadLimit(qint64 bytes) override;
    bool setClipboard(const ClipboardFormats& formats) override;
    bool ownsClipboard() const override;
    bool takesClipboardSnapshots() const override;
    void setClipboardSnapshotPlan(SnapshotPlan plan) override;
    QList<ClipboardSnapshot> takeClipboardSnapshots() override;
    void stopClipboardSnapshots() override;

    bool registerHotkey(int id, const KeyCombo& combo) override;
    void unregisterHotkey(int id) override;

    bool sendKey(int qtKey, bool down) override;
    bool typeCharacter(char32_t ch) override;
    std::optional<KeyStroke> keyForCharacter(char32_t ch) override;
    Qt::KeyboardModifiers heldModifiers() override;

    WindowId foregroundWindow() override;
    bool activateWindow(WindowId window) override;
    QList<WindowInfo> topLevelWindows() override;
    std::optional<WindowInfo> windowInfo(WindowId window) override;
    QString windowProcessFileName(WindowId window) override;
    QStringList childWindowTexts(WindowId window) override;
    QPoint caretPosition() override;
    QPoint pointerPosition() override;
    QRect workArea() override;
    QRect workAreaAt(const QPoint& point) override;
    QImage grabScreen(const QRect& area = {}) override;

    // What the compositor offers of what we use.
    bool hasVirtualKeyboard() const;
    bool hasWindowList() const;
    // The hotkeys registered, for showing the compositor bindings to add.
    QHash<int, KeyCombo> registeredHotkeys() const { return m_hotkeys; }
    // Minimizes a window (where the compositor allows it).
    bool minimizeWindow(WindowId window);
    void setClipboardTimeout(int ms);
    void setClipboardTransferDeadline(int ms);
    // The app id Qt gives our own windows on Wayland.
    static QString ownAppId();

signals:
    // The compositor stopped offering clipboard access (or went away);
    // what says so to the user.
    void serviceLost(const QString& what);

private:
    void onSnapshotsReady();
    QWindow* ownWindow(WindowId window) const;
    void letKeysLand();
    static constexpr int kKeysLandMs = 150;
    std::optional<WindowInfo> ownWindowInfo(QWindow* w) const;

    std::unique_ptr<wayland::DataControlWatcher> m_watcher;
    std::unique_ptr<wayland::VirtualKeyboard> m_keyboard;
    QList<ClipboardSnapshot> m_snapshots; // in plan mode, not yet handed over
    bool m_planned = false;
    quint64 m_sequence = 0;
    ClipboardFormats m_ownFormats;
    QHash<int, KeyCombo> m_hotkeys;
    std::atomic<WindowId> m_ownFocus{0};
    QElapsedTimer m_keysSent; // the last key sent, until a window is activated
};

} // namespace cb
