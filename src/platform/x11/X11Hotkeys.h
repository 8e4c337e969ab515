#pragma once
// Global hotkeys: passive key grabs on the root window, made on Qt's own X
// connection so the presses arrive through Qt's event stream, where a native
// event filter turns them into ids.
#include "platform/Desktop.h"

#include <QAbstractNativeEventFilter>
#include <QHash>

struct xcb_connection_t;

namespace cb::x11 {

class X11Keyboard;

class X11Hotkeys : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    X11Hotkeys(xcb_connection_t* conn, quint32 root, X11Keyboard& keyboard, QObject* parent = nullptr);
    ~X11Hotkeys() override;

    bool registerHotkey(int id, const KeyCombo& combo);
    void unregisterHotkey(int id);
    void unregisterAll();

    // Takes every grab on the keycode off the server (whatever its
    // modifiers) and waits until the server has done so: a key we are about
    // to synthesize must not set off our own hotkeys. True when there was one.
    bool withdrawKeycode(int keycode);
    // Grabs them again; one that another client took meanwhile is lost.
    void restoreKeycode(int keycode);
    // Ends the keyboard grab that a hotkey's press starts and its key's
    // release ends, before we send keys of our own.
    void endActiveGrab();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void pressed(int id);
    // A withdrawn grab could not be made again (another client holds it now).
    void lost(int id);

private:
    struct Grab {
        KeyCombo combo;
        int keycode = 0;
        unsigned mods = 0;
        bool withdrawn = false; // off the server while we synthesize its key
    };
    QList<unsigned> lockVariants() const;
    bool grab(int keycode, unsigned mods);
    void ungrab(const Grab& g);
    unsigned relevantMask() const;

    xcb_connection_t* m_conn;
    quint32 m_root;
    X11Keyboard& m_keyboard;
    QHash<int, Grab> m_grabs;
    int m_activeKeycode = 0; // a hotkey's key is down: the keyboard is ours
};

} // namespace cb::x11
