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

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void pressed(int id);

private:
    struct Grab {
        KeyCombo combo;
        int keycode = 0;
        unsigned mods = 0;
    };
    QList<unsigned> lockVariants() const;
    void ungrab(const Grab& g);
    unsigned relevantMask() const;

    xcb_connection_t* m_conn;
    quint32 m_root;
    X11Keyboard& m_keyboard;
    QHash<int, Grab> m_grabs;
};

} // namespace cb::x11
