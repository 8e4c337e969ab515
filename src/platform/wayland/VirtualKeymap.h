#pragma once
// The keymap we upload for our virtual keyboard: fixed keys for the
// modifiers, the editing and function keys, letters (lower and upper case on
// one key) and digits, plus a key of its own for any other character typed,
// added as it is first needed. Whatever layout the user has, every
// character then types itself.
#include <QByteArray>
#include <QList>
#include <optional>

namespace cb::wayland {

class VirtualKeymap {
public:
    VirtualKeymap();

    // Evdev key code (xkb code less 8) of the key whose first level is the
    // keysym; adds a key when there is none and sets *added. nullopt when
    // every key code is taken (then reset() and ask again).
    std::optional<quint32> codeFor(quint32 keysym, bool* added = nullptr);
    // Drops the keys added for characters.
    void reset();
    // The keymap in the XKB text format (NUL-terminated, as the protocol wants).
    QByteArray text() const;
    int addedCount() const { return int(m_keys.size()) - m_fixed; }

    // Real modifier masks in this keymap.
    static constexpr quint32 kShiftMask = 1u << 0;
    static constexpr quint32 kControlMask = 1u << 2;
    static constexpr quint32 kAltMask = 1u << 3;
    static constexpr quint32 kSuperMask = 1u << 6;

private:
    struct Key {
        quint32 first = 0;  // keysym at level 1
        quint32 second = 0; // keysym at level 2 (0: none)
    };
    QList<Key> m_keys; // index i is xkb key code i + kFirstCode
    int m_fixed = 0;
    static constexpr int kFirstCode = 9;
    static constexpr int kLastCode = 255; // X clients cannot see higher codes
};

} // namespace cb::wayland
