#include "platform/x11/X11Keyboard.h"

#include "platform/EventLoopWait.h"
#include "platform/x11/KeysymMap.h"
#include "platform/x11/X11Connection.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace cb::x11 {
namespace {
constexpr int kMaxSpares = 8;
constexpr int kRestoreAfterMs = 2000;

bool isLetter(quint32 sym)
{
    KeySym lower = 0, upper = 0;
    XConvertCase(sym, &lower, &upper);
    return lower != upper;
}
} // namespace

X11Keyboard::X11Keyboard(X11Connection& conn, QObject* parent) : QObject(parent), m_conn(conn)
{
    m_restoreTimer.setSingleShot(true);
    m_restoreTimer.setInterval(kRestoreAfterMs);
    connect(&m_restoreTimer, &QTimer::timeout, this, &X11Keyboard::restoreSpares);
    reload();
}

X11Keyboard::~X11Keyboard()
{
    restoreWithdrawn();
    restoreSpares();
}

void X11Keyboard::reload()
{
    Display* dpy = m_conn.display();
    if (!dpy)
        return;
    XDisplayKeycodes(dpy, &m_minKeycode, &m_maxKeycode);
    int per = 0;
    KeySym* syms = XGetKeyboardMapping(dpy, KeyCode(m_minKeycode), m_maxKeycode - m_minKeycode + 1, &per);
    m_perKeycode = per;
    m_map.clear();
    if (syms) {
        const int n = (m_maxKeycode - m_minKeycode + 1) * per;
        m_map.reserve(n);
        for (int i = 0; i < n; ++i)
            m_map.append(quint32(syms[i]));
        XFree(syms);
    }

    // Spare keycodes: our own mapped ones stay ours; free ones are keycodes
    // with no symbol at all, taken from the top of the range.
    QList<Spare> kept;
    for (const Spare& s : std::as_const(m_spares))
        if (s.keysym == 0 || symAt(s.keycode, 0) == s.keysym)
            kept.append(s.keysym ? s : Spare{s.keycode, 0, 0});
    m_spares = kept;
    for (int kc = m_maxKeycode; kc >= m_minKeycode && m_spares.size() < kMaxSpares; --kc) {
        bool empty = true;
        for (int l = 0; l < m_perKeycode && empty; ++l)
            empty = m_map.value((kc - m_minKeycode) * m_perKeycode + l) == NoSymbol;
        bool known = false;
        for (const Spare& s : std::as_const(m_spares))
            known = known || s.keycode == kc;
        if (empty && !known)
            m_spares.append(Spare{kc, 0, 0});
    }

    m_altMask = m_numLockMask = m_scrollLockMask = 0;
    if (XModifierKeymap* mm = XGetModifierMapping(dpy)) {
        for (int mod = 0; mod < 8; ++mod) {
            for (int k = 0; k < mm->max_keypermod; ++k) {
                const KeyCode kc = mm->modifiermap[mod * mm->max_keypermod + k];
                if (!kc)
                    continue;
                for (int l = 0; l < m_perKeycode; ++l) {
                    const quint32 s = symAt(kc, l);
                    if ((s == XK_Alt_L || s == XK_Alt_R) && mod >= Mod1MapIndex)
                        m_altMask |= 1u << mod;
                    else if (s == XK_Num_Lock)
                        m_numLockMask |= 1u << mod;
                    else if (s == XK_Scroll_Lock)
                        m_scrollLockMask |= 1u << mod;
                }
            }
        }
        XFreeModifiermap(mm);
    }
    if (!m_altMask)
        m_altMask = Mod1Mask;
    m_conn.takeError();
}

quint32 X11Keyboard::symAt(int keycode, int level) const
{
    if (keycode < m_minKeycode || keycode > m_maxKeycode || level >= m_perKeycode)
        return NoSymbol;
    const int base = (keycode - m_minKeycode) * m_perKeycode;
    quint32 s = m_map.value(base + level);
    if (level == 1 && s == NoSymbol) {
        // A one-symbol letter key gives the upper case with Shift.
        KeySym lower = 0, upper = 0;
        XConvertCase(m_map.value(base), &lower, &upper);
        if (lower != upper)
            s = quint32(upper);
    }
    return s;
}

int X11Keyboard::keycodeFor(quint32 keysym, int* level)
{
    if (!keysym)
        return 0;
    auto isSpare = [this](int kc) {
        for (const Spare& s : std::as_const(m_spares))
            if (s.keycode == kc)
                return true;
        return false;
    };
    for (int l = 0; l < 2; ++l) {
        for (int kc = m_minKeycode; kc <= m_maxKeycode; ++kc) {
            if (symAt(kc, l) == keysym && !isSpare(kc)) {
                if (level)
                    *level = l;
                return kc;
            }
        }
    }
    return 0;
}

bool X11Keyboard::fake(int keycode, bool down)
{
    Display* dpy = m_conn.display();
    if (!dpy || !keycode)
        return false;
    if (down && !m_withdrawn.contains(keycode) && withdrawGrabs && withdrawGrabs(keycode))
        m_withdrawn.insert(keycode);
    XTestFakeKeyEvent(dpy, unsigned(keycode), down ? True : False, CurrentTime);
    if (!down && m_withdrawn.remove(keycode)) {
        // The grabs come back on another connection: only once the server
        // has taken this release, or they would catch the press before it.
        XSync(dpy, False);
        if (restoreGrabs)
            restoreGrabs(keycode);
        return true;
    }
    XFlush(dpy);
    return true;
}

void X11Keyboard::restoreWithdrawn()
{
    if (m_withdrawn.isEmpty())
        return;
    if (Display* dpy = m_conn.display())
        XSync(dpy, False);
    const QSet<int> keys = std::exchange(m_withdrawn, {});
    for (int kc : keys)
        if (restoreGrabs)
            restoreGrabs(kc);
}

bool X11Keyboard::sendKey(int qtKey, bool down)
{
    quint32 sym = keysymForQtKey(qtKey);
    int kc = keycodeFor(sym);
    if (!kc && sym == XK_Alt_L)
        kc = keycodeFor(XK_Meta_L);
    if (!kc && sym == XK_Super_L)
        kc = keycodeFor(XK_Super_R);
    return fake(kc, down);
}

bool X11Keyboard::tapWithLevel(int keycode, int level)
{
    const int shift = level == 1 ? keycodeFor(XK_Shift_L) : 0;
    if (level == 1 && !shift)
        return false;
    if (shift)
        fake(shift, true);
    fake(keycode, true);
    fake(keycode, false);
    if (shift)
        fake(shift, false);
    return true;
}

std::optional<KeyStroke> X11Keyboard::keyForCharacter(char32_t ch)
{
    const quint32 sym = keysymForCharacter(ch);
    int level = 0;
    const int kc = keycodeFor(sym, &level);
    if (!kc)
        return std::nullopt;
    const int qt = qtKeyForKeysym(symAt(kc, 0));
    if (!qt)
        return std::nullopt;
    if (isLetter(sym) && capsLockOn())
        level ^= 1; // with Caps Lock on, a letter's levels swap
    return KeyStroke{qt, level == 1 ? Qt::ShiftModifier : Qt::NoModifier};
}

bool X11Keyboard::capsLockOn()
{
    // Asked at most every 100 ms: typing a long text should not cost a round
    // trip per letter.
    if (!m_lockChecked.isValid() || m_lockChecked.elapsed() > 100) {
        Window r = 0, c = 0;
        int rx, ry, wx, wy;
        unsigned mask = 0;
        XQueryPointer(m_conn.display(), m_conn.root(), &r, &c, &rx, &ry, &wx, &wy, &mask);
        m_capsLock = mask & LockMask;
        m_lockChecked.start();
    }
    return m_capsLock;
}

int X11Keyboard::spareFor(quint32 keysym, bool* fresh)
{
    *fresh = false;
    if (m_spares.isEmpty())
        return 0;
    int best = 0;
    for (int i = 0; i < m_spares.size(); ++i) {
        if (m_spares[i].keysym == keysym) {
            m_spares[i].lastUse = ++m_useCounter;
            return m_spares[i].keycode;
        }
        // free slots first, then the least recently used
        const Spare& b = m_spares[best];
        const Spare& s = m_spares[i];
        if ((s.keysym == 0) > (b.keysym == 0)
            || ((s.keysym == 0) == (b.keysym == 0) && s.lastUse < b.lastUse))
            best = i;
    }
    Spare& s = m_spares[best];
    KeySym syms[2] = {keysym, keysym};
    XChangeKeyboardMapping(m_conn.display(), s.keycode, 2, syms, 1);
    if (m_conn.sync())
        return 0;
    s.keysym = keysym;
    s.lastUse = ++m_useCounter;
    const int base = (s.keycode - m_minKeycode) * m_perKeycode;
    for (int l = 0; l < m_perKeycode; ++l)
        m_map[base + l] = l < 2 ? keysym : NoSymbol;
    *fresh = true;
    return s.keycode;
}

bool X11Keyboard::typeCharacter(char32_t ch)
{
    if (!m_conn.display())
        return false;
    const quint32 sym = keysymForCharacter(ch);
    if (!sym)
        return false;
    if (auto ks = keyForCharacter(ch)) {
        const int kc = keycodeFor(keysymForQtKey(ks->key));
        return tapWithLevel(kc, ks->modifiers & Qt::ShiftModifier ? 1 : 0);
    }
    bool fresh = false;
    const int kc = spareFor(sym, &fresh);
    if (!kc)
        return false;
    if (fresh)
        letEventsRunFor(kSettleMs); // clients re-read the keymap first
    fake(kc, true);
    fake(kc, false);
    m_restoreTimer.start();
    return true;
}

void X11Keyboard::restoreSpares()
{
    Display* dpy = m_conn.display();
    if (!dpy)
        return;
    bool any = false;
    for (Spare& s : m_spares) {
        if (!s.keysym)
            continue;
        KeySym none = NoSymbol;
        XChangeKeyboardMapping(dpy, s.keycode, 1, &none, 1);
        const int base = (s.keycode - m_minKeycode) * m_perKeycode;
        for (int l = 0; l < m_perKeycode; ++l)
            m_map[base + l] = NoSymbol;
        s.keysym = 0;
        any = true;
    }
    if (any)
        m_conn.sync();
}

Qt::KeyboardModifiers X11Keyboard::heldModifiers()
{
    Display* dpy = m_conn.display();
    if (!dpy)
        return {};
    char keys[32] = {};
    XQueryKeymap(dpy, keys);
    auto down = [&](quint32 sym) {
        for (int kc = m_minKeycode; kc <= m_maxKeycode; ++kc)
            if (symAt(kc, 0) == sym && (keys[kc / 8] & (1 << (kc % 8))))
                return true;
        return false;
    };
    Qt::KeyboardModifiers mods;
    if (down(XK_Shift_L) || down(XK_Shift_R))
        mods |= Qt::ShiftModifier;
    if (down(XK_Control_L) || down(XK_Control_R))
        mods |= Qt::ControlModifier;
    if (down(XK_Alt_L) || down(XK_Alt_R) || down(XK_Meta_L))
        mods |= Qt::AltModifier;
    return mods;
}

} // namespace cb::x11
