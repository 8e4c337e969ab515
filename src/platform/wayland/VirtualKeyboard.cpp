#include "platform/wayland/VirtualKeyboard.h"

#include "platform/wayland/WaylandConnection.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <QElapsedTimer>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <sys/mman.h>
#include <unistd.h>

namespace cb::wayland {

quint32 keysymForQtKey(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return quint32('a' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return quint32(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return XKB_KEY_F1 + quint32(qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Shift: return XKB_KEY_Shift_L;
    case Qt::Key_Control: return XKB_KEY_Control_L;
    case Qt::Key_Alt: return XKB_KEY_Alt_L;
    case Qt::Key_Meta:
    case Qt::Key_Super_L: return XKB_KEY_Super_L;
    case Qt::Key_Return:
    case Qt::Key_Enter: return XKB_KEY_Return;
    case Qt::Key_Tab: return XKB_KEY_Tab;
    case Qt::Key_Backspace: return XKB_KEY_BackSpace;
    case Qt::Key_Escape: return XKB_KEY_Escape;
    case Qt::Key_Delete: return XKB_KEY_Delete;
    case Qt::Key_Insert: return XKB_KEY_Insert;
    case Qt::Key_Home: return XKB_KEY_Home;
    case Qt::Key_End: return XKB_KEY_End;
    case Qt::Key_PageUp: return XKB_KEY_Prior;
    case Qt::Key_PageDown: return XKB_KEY_Next;
    case Qt::Key_Left: return XKB_KEY_Left;
    case Qt::Key_Up: return XKB_KEY_Up;
    case Qt::Key_Right: return XKB_KEY_Right;
    case Qt::Key_Down: return XKB_KEY_Down;
    case Qt::Key_Pause: return XKB_KEY_Pause;
    case Qt::Key_Clear: return XKB_KEY_Clear;
    case Qt::Key_CapsLock: return XKB_KEY_Caps_Lock;
    case Qt::Key_Space: return XKB_KEY_space;
    case Qt::Key_Menu: return XKB_KEY_Menu;
    case Qt::Key_Print: return XKB_KEY_Print;
    default: break;
    }
    // Other printable keys name their character.
    if (qtKey >= 0x20 && qtKey < 0x01000000)
        return xkb_utf32_to_keysym(quint32(qtKey));
    return 0;
}

VirtualKeyboard::VirtualKeyboard(WaylandConnection& conn) : m_conn(&conn)
{
    if (!m_conn->isOpen())
        return;
    m_manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
        m_conn->bind(&zwp_virtual_keyboard_manager_v1_interface, 1, 1));
    if (!m_manager || !m_conn->seat())
        return;
    m_keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(m_manager, m_conn->seat());
    if (!uploadKeymap() || !m_conn->roundtrip()) {
        zwp_virtual_keyboard_v1_destroy(m_keyboard);
        m_keyboard = nullptr;
    }
}

VirtualKeyboard::~VirtualKeyboard()
{
    if (m_keyboard) {
        // Nothing stays pressed behind us.
        m_held = {};
        m_superHeld = 0;
        sendModifiers();
        zwp_virtual_keyboard_v1_destroy(m_keyboard);
    }
    if (m_manager)
        zwp_virtual_keyboard_manager_v1_destroy(m_manager);
    m_conn->flush();
}

quint32 VirtualKeyboard::now() const
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return quint32(clock.elapsed());
}

bool VirtualKeyboard::uploadKeymap()
{
    const QByteArray text = m_keymap.text();
    const int fd = memfd_create("cuttlebox-keymap", MFD_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    if (ok)
        zwp_virtual_keyboard_v1_keymap(m_keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, quint32(text.size()));
    ::close(fd);
    return ok && m_conn->flush();
}

bool VirtualKeyboard::sendModifiers()
{
    quint32 mask = m_superHeld;
    if (m_held & Qt::ShiftModifier)
        mask |= VirtualKeymap::kShiftMask;
    if (m_held & Qt::ControlModifier)
        mask |= VirtualKeymap::kControlMask;
    if (m_held & Qt::AltModifier)
        mask |= VirtualKeymap::kAltMask;
    zwp_virtual_keyboard_v1_modifiers(m_keyboard, mask, 0, 0, 0);
    return m_conn->flush();
}

bool VirtualKeyboard::pressKeysym(quint32 keysym, bool down)
{
    bool added = false;
    std::optional<quint32> code = m_keymap.codeFor(keysym, &added);
    if (!code) {
        // Every spare key is in use: start again with the fixed ones.
        m_keymap.reset();
        code = m_keymap.codeFor(keysym, &added);
        added = true;
    }
    if (!code || (added && !uploadKeymap()))
        return false;
    zwp_virtual_keyboard_v1_key(m_keyboard, now(), *code,
                                down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    return m_conn->flush();
}

bool VirtualKeyboard::sendKey(int qtKey, bool down)
{
    if (!m_keyboard)
        return false;
    const quint32 keysym = keysymForQtKey(qtKey);
    if (!keysym)
        return false;
    Qt::KeyboardModifier mod = Qt::NoModifier;
    switch (qtKey) {
    case Qt::Key_Shift: mod = Qt::ShiftModifier; break;
    case Qt::Key_Control: mod = Qt::ControlModifier; break;
    case Qt::Key_Alt: mod = Qt::AltModifier; break;
    default: break;
    }
    if (!pressKeysym(keysym, down))
        return false;
    if (mod != Qt::NoModifier) {
        m_held.setFlag(mod, down);
        return sendModifiers();
    }
    if (keysym == XKB_KEY_Super_L) {
        m_superHeld = down ? VirtualKeymap::kSuperMask : 0;
        return sendModifiers();
    }
    return true;
}

bool VirtualKeyboard::typeCharacter(char32_t ch)
{
    if (!m_keyboard)
        return false;
    quint32 keysym = 0;
    switch (ch) {
    case '\r':
    case '\n': keysym = XKB_KEY_Return; break;
    case '\t': keysym = XKB_KEY_Tab; break;
    case '\b': keysym = XKB_KEY_BackSpace; break;
    case 0x1b: keysym = XKB_KEY_Escape; break;
    default: keysym = xkb_utf32_to_keysym(quint32(ch)); break;
    }
    if (!keysym)
        return false;
    return pressKeysym(keysym, true) && pressKeysym(keysym, false);
}

std::optional<KeyStroke> VirtualKeyboard::keyForCharacter(char32_t ch) const
{
    // Letters and digits have keys of their own in our keymap, with the
    // upper case on Shift as on any layout; everything else is typed by
    // its own key (typeCharacter).
    if (ch >= 'a' && ch <= 'z')
        return KeyStroke{int(Qt::Key_A + (ch - 'a')), {}};
    if (ch >= 'A' && ch <= 'Z')
        return KeyStroke{int(Qt::Key_A + (ch - 'A')), Qt::ShiftModifier};
    if (ch >= '0' && ch <= '9')
        return KeyStroke{int(Qt::Key_0 + (ch - '0')), {}};
    if (ch == ' ')
        return KeyStroke{int(Qt::Key_Space), {}};
    return std::nullopt;
}

} // namespace cb::wayland
