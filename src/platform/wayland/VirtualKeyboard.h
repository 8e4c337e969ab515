#pragma once
// Key events into the focused window through the compositor's virtual
// keyboard protocol. The keymap is ours (VirtualKeymap): any character
// types, whatever the user's layout. It sends on the clipboard reader's
// connection, from the UI thread: the compositor handles one connection's
// requests in the order sent, so keys never overtake the clipboard we set
// or the window we activated just before them.
#include "platform/Desktop.h"
#include "platform/wayland/VirtualKeymap.h"

#include <memory>

struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

namespace cb::wayland {

class WaylandConnection;

class VirtualKeyboard {
public:
    // Made before the connection's reading thread starts; sends only.
    explicit VirtualKeyboard(WaylandConnection& conn);
    ~VirtualKeyboard();
    VirtualKeyboard(const VirtualKeyboard&) = delete;
    VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

    // False when the compositor offers no virtual keyboard.
    bool isAvailable() const { return m_keyboard != nullptr; }

    bool sendKey(int qtKey, bool down);
    bool typeCharacter(char32_t ch);
    std::optional<KeyStroke> keyForCharacter(char32_t ch) const;
    Qt::KeyboardModifiers heldModifiers() const { return m_held; }

private:
    bool pressKeysym(quint32 keysym, bool down);
    bool uploadKeymap();
    bool sendModifiers();
    quint32 now() const;

    WaylandConnection* m_conn = nullptr;
    zwp_virtual_keyboard_manager_v1* m_manager = nullptr;
    zwp_virtual_keyboard_v1* m_keyboard = nullptr;
    VirtualKeymap m_keymap;
    Qt::KeyboardModifiers m_held;
    quint32 m_superHeld = 0;
};

// The keysym a Qt key stands for (0 for none).
quint32 keysymForQtKey(int qtKey);

} // namespace cb::wayland
