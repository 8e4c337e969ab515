#include "platform/x11/X11Hotkeys.h"

#include "platform/x11/KeysymMap.h"
#include "platform/x11/X11Keyboard.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

namespace cb::x11 {

X11Hotkeys::X11Hotkeys(xcb_connection_t* conn, quint32 root, X11Keyboard& keyboard, QObject* parent)
    : QObject(parent), m_conn(conn), m_root(root), m_keyboard(keyboard)
{
    if (m_conn && QCoreApplication::instance())
        QCoreApplication::instance()->installNativeEventFilter(this);
}

X11Hotkeys::~X11Hotkeys()
{
    unregisterAll();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

QList<unsigned> X11Hotkeys::lockVariants() const
{
    // The grab must hold whatever lock keys are on.
    QList<unsigned> locks{0u, unsigned(XCB_MOD_MASK_LOCK)};
    for (unsigned extra : {m_keyboard.numLockMask(), m_keyboard.scrollLockMask()}) {
        if (!extra)
            continue;
        const int n = locks.size();
        for (int i = 0; i < n; ++i)
            locks.append(locks[i] | extra);
    }
    return locks;
}

unsigned X11Hotkeys::relevantMask() const
{
    return XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | m_keyboard.altMask() | XCB_MOD_MASK_4;
}

bool X11Hotkeys::grab(int keycode, unsigned mods)
{
    QList<xcb_void_cookie_t> cookies;
    const QList<unsigned> locks = lockVariants();
    for (unsigned lock : locks) {
        // owner_events false: the press is reported to the root window even
        // when one of our own windows has the focus.
        cookies.append(xcb_grab_key_checked(m_conn, 0, m_root, uint16_t(mods | lock),
                                            xcb_keycode_t(keycode), XCB_GRAB_MODE_ASYNC,
                                            XCB_GRAB_MODE_ASYNC));
    }
    bool ok = true;
    QList<unsigned> granted;
    for (int i = 0; i < cookies.size(); ++i) {
        if (xcb_generic_error_t* err = xcb_request_check(m_conn, cookies[i])) {
            ok = false; // BadAccess: another client holds it
            free(err);
        } else {
            granted.append(locks[i]);
        }
    }
    if (!ok) {
        for (unsigned lock : granted)
            xcb_ungrab_key(m_conn, xcb_keycode_t(keycode), m_root, uint16_t(mods | lock));
        xcb_flush(m_conn);
    }
    return ok;
}

bool X11Hotkeys::registerHotkey(int id, const KeyCombo& combo)
{

    unregisterHotkey(id);
    if (!m_conn || !combo.isValid())
        return false;
    // Two of our own ids on one combination cannot both be served.
    for (const Grab& g : std::as_const(m_grabs))
        if (g.combo == combo)
            return false;
    const int kc = m_keyboard.keycodeFor(keysymForQtKey(combo.key));
    if (!kc)
        return false;
    unsigned mods = 0;
    if (combo.modifiers & Qt::ShiftModifier)
        mods |= XCB_MOD_MASK_SHIFT;
    if (combo.modifiers & Qt::ControlModifier)
        mods |= XCB_MOD_MASK_CONTROL;
    if (combo.modifiers & Qt::AltModifier)
        mods |= m_keyboard.altMask();
    if (combo.modifiers & Qt::MetaModifier)
        mods |= XCB_MOD_MASK_4;
    if (!grab(kc, mods))
        return false;
    m_grabs.insert(id, Grab{combo, kc, mods});
    return true;
}

void X11Hotkeys::ungrab(const Grab& g)
{
    for (unsigned lock : lockVariants())
        xcb_ungrab_key(m_conn, xcb_keycode_t(g.keycode), m_root, uint16_t(g.mods | lock));
    xcb_flush(m_conn);
}

void X11Hotkeys::unregisterHotkey(int id)
{

    auto it = m_grabs.find(id);
    if (it == m_grabs.end())
        return;
    if (m_conn && !it->withdrawn) {
        ungrab(*it);
        // Done when this returns: keys sent next (on another connection)
        // must find the grab gone.
        free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));
    }
    m_grabs.erase(it);
}

bool X11Hotkeys::withdrawKeycode(int keycode)
{
    if (!m_conn)
        return false;
    bool any = false;
    for (Grab& g : m_grabs) {
        if (g.keycode != keycode || g.withdrawn)
            continue;
        ungrab(g);
        g.withdrawn = true;
        any = true;
    }
    if (any) {
        // The keys go out on another connection: the server must have
        // dropped the grabs before it reads them.
        free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));
    }
    return any;
}

void X11Hotkeys::restoreKeycode(int keycode)
{
    if (!m_conn)
        return;
    QList<int> lostIds;
    for (auto it = m_grabs.begin(); it != m_grabs.end(); ++it) {
        if (it->keycode != keycode || !it->withdrawn)
            continue;
        it->withdrawn = false;
        if (!grab(it->keycode, it->mods))
            lostIds.append(it.key());
    }
    for (int id : lostIds) {
        m_grabs.remove(id);
        emit lost(id);
    }
}

void X11Hotkeys::unregisterAll()
{
    const QList<int> ids = m_grabs.keys();
    for (int id : ids)
        unregisterHotkey(id);
}

void X11Hotkeys::endActiveGrab()
{
    if (!m_conn || !m_activeKeycode)
        return;
    // A pressed hotkey holds the whole keyboard until its key comes up:
    // keys sent meanwhile would come back to us instead of the target.
    m_activeKeycode = 0;
    xcb_ungrab_keyboard(m_conn, XCB_CURRENT_TIME);
    free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));
}

bool X11Hotkeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if ((m_grabs.isEmpty() && !m_activeKeycode) || eventType != "xcb_generic_event_t")
        return false;
    auto* ev = static_cast<xcb_generic_event_t*>(message);
    const uint8_t type = ev->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(ev);
    if (key->event != m_root)
        return false;
    if (type == XCB_KEY_RELEASE && m_activeKeycode && key->detail == m_activeKeycode) {
        m_activeKeycode = 0; // the grab of the press ends here
        return true;
    }
    const unsigned state = key->state & relevantMask();
    for (auto it = m_grabs.cbegin(); it != m_grabs.cend(); ++it) {
        if (it->keycode != key->detail || it->mods != state || it->withdrawn)
            continue;
        if (type == XCB_KEY_PRESS) {
            m_activeKeycode = key->detail;
            // Handled after the filter returns: the handler may run an event
            // loop of its own.
            const int id = it.key();
            QMetaObject::invokeMethod(this, [this, id] { emit pressed(id); }, Qt::QueuedConnection);
        }
        return true;
    }
    return false;
}

} // namespace cb::x11
