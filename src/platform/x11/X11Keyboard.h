#pragma once
// Synthesized key events (XTest) with keycodes from the current keymap. A
// character the layout has no key for is typed by mapping a spare keycode to
// its keysym for a while; spare mappings are restored after a short idle time
// and when the keyboard object goes away.
#include "platform/Desktop.h"

#include <QElapsedTimer>
#include <QList>
#include <QSet>
#include <QTimer>
#include <QVector>
#include <functional>

namespace cb::x11 {

class X11Connection;

class X11Keyboard : public QObject {
    Q_OBJECT
public:
    explicit X11Keyboard(X11Connection& conn, QObject* parent = nullptr);
    ~X11Keyboard() override;

    bool sendKey(int qtKey, bool down);
    bool typeCharacter(char32_t ch);
    std::optional<KeyStroke> keyForCharacter(char32_t ch);
    Qt::KeyboardModifiers heldModifiers();

    // Keycode of a keysym at level 0 or 1 of the layout (0 when none).
    int keycodeFor(quint32 keysym, int* level = nullptr);
    // Modifier masks of the server's modifier map.
    unsigned altMask() const { return m_altMask; }
    unsigned numLockMask() const { return m_numLockMask; }
    unsigned scrollLockMask() const { return m_scrollLockMask; }

    // Re-reads the keymap (after a MappingNotify from someone else).
    void reload();
    // Gives every spare keycode back its empty mapping now.
    void restoreSpares();

    // Pause after each keymap change so clients pick the new map up before
    // the key arrives.
    static constexpr int kSettleMs = 60;

    // Our own global grabs on a key would take its synthesized press: before
    // a press goes out, withdrawGrabs(keycode) takes them off the server
    // (true when there were any); after that key's release has reached the
    // server, restoreGrabs(keycode) puts them back.
    std::function<bool(int keycode)> withdrawGrabs;
    std::function<void(int keycode)> restoreGrabs;

private:
    bool fake(int keycode, bool down);
    bool tapWithLevel(int keycode, int level);
    int spareFor(quint32 keysym, bool* fresh);
    quint32 symAt(int keycode, int level) const;
    bool capsLockOn();
    void restoreWithdrawn();

    X11Connection& m_conn;
    int m_minKeycode = 8, m_maxKeycode = 255, m_perKeycode = 0;
    QVector<quint32> m_map; // (keycode - min) * per + level
    struct Spare {
        int keycode = 0;
        quint32 keysym = 0; // 0 = free
        quint64 lastUse = 0;
    };
    QList<Spare> m_spares;
    quint64 m_useCounter = 0;
    unsigned m_altMask = 0, m_numLockMask = 0, m_scrollLockMask = 0;
    QTimer m_restoreTimer;
    QElapsedTimer m_lockChecked;
    bool m_capsLock = false;
    QSet<int> m_withdrawn; // keycodes whose grabs are off while we press them
};

} // namespace cb::x11
