#pragma once
// Keystrokes sent to whatever window has the focus, written once on top of
// the Desktop services.
//
// TSendKeys::Send takes a text of key codes, one code per character:
//   0 … 31     that virtual key, no modifiers (8 Backspace, 9 Tab, 13 Enter,
//              27 Esc; 10 after 13 is skipped, a lone 10 is Enter)
//   32 … 227   a character, typed with the Shift/Ctrl/Alt the layout needs
//              (not added while a modifier code holds one down)
//   228 … 239  F1 … F12
//   240 … 249  Home, End, Up, Down, Left, Right, Page Up, Page Down, Insert, Delete
//   250/251    Shift down/up, 252/253 Ctrl down/up, 254/255 Alt down/up
//   above 255  a character, typed like 32 … 227
// Text meant to be typed as it stands (é is 233, which Send reads as F5) goes
// through SendText instead.
//
// Neither leaves a modifier down that it pressed itself: whatever is still
// held when a call ends, normally or half-way, is released.
#include "platform/Desktop.h"

#include <QList>
#include <QString>

namespace cb {

namespace SendCode {
inline constexpr char16_t ShiftDown = 250, ShiftUp = 251;
inline constexpr char16_t CtrlDown = 252, CtrlUp = 253;
inline constexpr char16_t AltDown = 254, AltUp = 255;
inline constexpr char16_t F1 = 228, Home = 240, End = 241, Up = 242, Down = 243, Left = 244,
                          Right = 245, PageUp = 246, PageDown = 247, Insert = 248, Delete = 249;
} // namespace SendCode

// 252, "v", 253: Ctrl+V.
QString ctrlVCodes();
// 255, 252, "v", 253: Alt up, then Ctrl+V (the AutoPaste paste).
QString autoPasteCodes();

// Presses modifier keys and guarantees their release: whatever it pressed and
// did not release yet is released when it goes out of scope.
class ModifierGuard {
public:
    explicit ModifierGuard(Desktop& desktop) : m_desktop(desktop) {}
    ~ModifierGuard() { releaseAll(); }
    ModifierGuard(const ModifierGuard&) = delete;
    ModifierGuard& operator=(const ModifierGuard&) = delete;

    bool press(int qtKey);
    // Sends the key-up even when we did not press it (it may be the user's).
    bool release(int qtKey);
    // Presses Shift, Ctrl, Alt (in this order) of mods that are not held yet;
    // returns the ones it pressed.
    Qt::KeyboardModifiers pressModifiers(Qt::KeyboardModifiers mods);
    void releaseModifiers(Qt::KeyboardModifiers mods); // Alt, Ctrl, Shift in this order
    void releaseAll();
    bool holds(int qtKey) const { return m_held.contains(qtKey); }

private:
    Desktop& m_desktop;
    QList<int> m_held;
};

class TSendKeys {
public:
    explicit TSendKeys(Desktop& desktop) : m_desktop(desktop) {}

    // Sends the codes in order; pending events run after every code. False
    // when some event could not be sent (the rest is still sent).
    bool Send(const QString& codes);
    // Types the text as it stands, character by character; CR LF, CR and LF
    // are each one Enter. A character with no key on the layout is typed too.
    bool SendText(const QString& text);
    // Presses and releases one key (a Qt::Key, | Qt::KeypadModifier for the
    // numeric keypad) with the given modifiers held.
    bool PostKey(int qtKey, Qt::KeyboardModifiers modifiers = {});

    // Whether pending events run between codes (on by default).
    void setLetEventsRun(bool on) { m_letEventsRun = on; }

private:
    bool tap(ModifierGuard& guard, int qtKey, Qt::KeyboardModifiers mods);
    bool typeChar(ModifierGuard& guard, char32_t ch, bool addModifiers);
    void pump();

    Desktop& m_desktop;
    bool m_letEventsRun = true;
};

} // namespace cb
