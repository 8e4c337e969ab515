#pragma once
// Key events into the focused window through the compositor's virtual
// keyboard protocol, on a connection of the UI thread. The keymap is ours
// (VirtualKeymap): any character types, whatever the user's layout.
#include "platform/Desktop.h"
#include "platform/wayland/VirtualKeymap.h"

#include <memory>

struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

namespace cb::wayland {

class WaylandConnection;

class VirtualKeyboard {
public:
    VirtualKeyboard();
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

    std::unique_ptr<WaylandConnection> m_conn;
    zwp_virtual_keyboard_manager_v1* m_manager = nullptr;
    zwp_virtual_keyboard_v1* m_keyboard = nullptr;
    VirtualKeymap m_keymap;
    Qt::KeyboardModifiers m_held;
    quint32 m_superHeld = 0;
};

// The keysym a Qt key stands for (0 for none).
quint32 keysymForQtKey(int qtKey);

} // namespace cb::wayland
