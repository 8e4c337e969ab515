#pragma once
// The desktop services on an X11 display (EWMH window manager expected,
// degrading to plain X11 without one). Without an X connection (offscreen
// platform) isAvailable() is false and every call answers empty at once.
#include "platform/Desktop.h"

#include <memory>

namespace cb::x11 {
class X11Connection;
class X11ClipboardReader;
class X11Keyboard;
class X11Hotkeys;
class X11SelectionWatcher;
} // namespace cb::x11

namespace cb {

class X11Desktop : public Desktop {
    Q_OBJECT
public:
    explicit X11Desktop(QObject* parent = nullptr);
    ~X11Desktop() override;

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

    // True when an EWMH window manager runs (_NET_SUPPORTING_WM_CHECK).
    bool hasWindowManager();
    // Longest wait for the clipboard owner's answer to one request.
    void setClipboardTimeout(int ms);
    // Longest time one incremental transfer may take as a whole.
    void setClipboardTransferDeadline(int ms);

private:
    void onClipboardChanged();
    void onSnapshotsReady();
    void checkKeymap();

    std::unique_ptr<x11::X11Connection> m_conn;
    std::unique_ptr<x11::X11ClipboardReader> m_reader;
    std::unique_ptr<x11::X11Keyboard> m_keyboard;
    std::unique_ptr<x11::X11Hotkeys> m_hotkeys;
    std::unique_ptr<x11::X11SelectionWatcher> m_watcher;
    QList<ClipboardSnapshot> m_snapshots; // taken by the watcher, not yet handed over
    qint64 m_readLimit = 64ll * 1024 * 1024;
    quint64 m_sequence = 0;
    quint64 m_stalledSequence = ~0ull; // the change whose owner did not answer
    ClipboardFormats m_ownFormats;
    // Targets of the current external owner, read once per change.
    std::optional<QStringList> m_targets;
    quint64 m_targetsSequence = ~0ull;
    int m_clipboardTimeoutMs = 1000;
    int m_transferDeadlineMs = 4000;
};

} // namespace cb
