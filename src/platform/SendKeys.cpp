#include "platform/SendKeys.h"

#include "platform/EventLoopWait.h"

namespace cb {
namespace {

constexpr struct {
    Qt::KeyboardModifier mod;
    int key;
} kModifierKeys[] = {
    {Qt::ShiftModifier, Qt::Key_Shift},
    {Qt::ControlModifier, Qt::Key_Control},
    {Qt::AltModifier, Qt::Key_Alt},
};

// The virtual keys below 32 that have a meaning here.
int keyForControlCode(int code)
{
    switch (code) {
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    case 10:
    case 13: return Qt::Key_Return;
    case 12: return Qt::Key_Clear;
    case 16: return Qt::Key_Shift;
    case 17: return Qt::Key_Control;
    case 18: return Qt::Key_Alt;
    case 19: return Qt::Key_Pause;
    case 20: return Qt::Key_CapsLock;
    case 27: return Qt::Key_Escape;
    default: return 0;
    }
}

constexpr int kNavigationKeys[] = {Qt::Key_Home,   Qt::Key_End,      Qt::Key_Up,
                                   Qt::Key_Down,   Qt::Key_Left,     Qt::Key_Right,
                                   Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Insert,
                                   Qt::Key_Delete};

} // namespace

QString ctrlVCodes()
{
    return QString(QChar(SendCode::CtrlDown)) + QLatin1Char('v') + QChar(SendCode::CtrlUp);
}

QString autoPasteCodes()
{
    return QString(QChar(SendCode::AltUp)) + ctrlVCodes();
}

// ------------------------------------------------------------ ModifierGuard

bool ModifierGuard::press(int qtKey)
{
    const bool ok = m_desktop.sendKey(qtKey, true);
    if (ok && !m_held.contains(qtKey))
        m_held.append(qtKey);
    return ok;
}

bool ModifierGuard::release(int qtKey)
{
    m_held.removeAll(qtKey);
    return m_desktop.sendKey(qtKey, false);
}

Qt::KeyboardModifiers ModifierGuard::pressModifiers(Qt::KeyboardModifiers mods)
{
    Qt::KeyboardModifiers pressed;
    for (const auto& m : kModifierKeys)
        if ((mods & m.mod) && !holds(m.key) && press(m.key))
            pressed |= m.mod;
    return pressed;
}

void ModifierGuard::releaseModifiers(Qt::KeyboardModifiers mods)
{
    for (int i = int(std::size(kModifierKeys)) - 1; i >= 0; --i)
        if (mods & kModifierKeys[i].mod)
            release(kModifierKeys[i].key);
}

void ModifierGuard::releaseAll()
{
    while (!m_held.isEmpty())
        release(m_held.last());
}

// ---------------------------------------------------------------- TSendKeys

void TSendKeys::pump()
{
    if (m_letEventsRun)
        letPendingEventsRun();
}

bool TSendKeys::tap(ModifierGuard& guard, int qtKey, Qt::KeyboardModifiers mods)
{
    const Qt::KeyboardModifiers pressed = guard.pressModifiers(mods);
    bool ok = m_desktop.sendKey(qtKey, true);
    ok = m_desktop.sendKey(qtKey, false) && ok;
    guard.releaseModifiers(pressed);
    return ok;
}

bool TSendKeys::typeChar(ModifierGuard& guard, char32_t ch, bool addModifiers)
{
    if (auto ks = m_desktop.keyForCharacter(ch))
        return tap(guard, ks->key, addModifiers ? ks->modifiers : Qt::KeyboardModifiers{});
    // No key on the layout: the backend types it its own way.
    return m_desktop.typeCharacter(ch);
}

bool TSendKeys::Send(const QString& codes)
{
    ModifierGuard guard(m_desktop);
    bool held = false; // a modifier code holds a modifier down
    bool ok = true;
    char32_t previous = 0;
    for (char32_t code : codes.toUcs4()) {
        if (code >= 250 && code <= 255) {
            const int key = kModifierKeys[(code - 250) / 2].key;
            const bool down = (code % 2) == 0;
            ok = (down ? guard.press(key) : guard.release(key)) && ok;
            held = down;
        } else if (code < 32) {
            const int key = keyForControlCode(int(code));
            // CR LF is one line break, as in the text it came from.
            if (key && !(code == 10 && previous == 13))
                ok = tap(guard, key, {}) && ok;
        } else if (code >= 228 && code <= 239) {
            ok = tap(guard, Qt::Key_F1 + int(code - 228), {}) && ok;
        } else if (code >= 240 && code <= 249) {
            ok = tap(guard, kNavigationKeys[code - 240], {}) && ok;
        } else {
            ok = typeChar(guard, code, !held) && ok;
        }
        previous = code;
        pump();
    }
    return ok;
}

bool TSendKeys::SendText(const QString& text)
{
    ModifierGuard guard(m_desktop);
    bool ok = true;
    char32_t previous = 0;
    for (char32_t ch : text.toUcs4()) {
        if (ch == '\n' && previous == '\r') {
            previous = ch;
            continue;
        }
        if (ch == '\r' || ch == '\n')
            ok = tap(guard, Qt::Key_Return, {}) && ok;
        else
            ok = typeChar(guard, ch, true) && ok;
        previous = ch;
        pump();
    }
    return ok;
}

bool TSendKeys::PostKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    ModifierGuard guard(m_desktop);
    const bool ok = tap(guard, qtKey, modifiers);
    pump();
    return ok;
}

} // namespace cb
