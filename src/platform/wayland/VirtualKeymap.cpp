#include "platform/wayland/VirtualKeymap.h"

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

namespace cb::wayland {
namespace {

QByteArray keysymName(quint32 keysym)
{
    char name[64];
    if (xkb_keysym_get_name(keysym, name, sizeof name) <= 0)
        return QByteArray("NoSymbol");
    return QByteArray(name);
}

} // namespace

VirtualKeymap::VirtualKeymap()
{
    const quint32 fixed[] = {
        XKB_KEY_Shift_L, XKB_KEY_Control_L, XKB_KEY_Alt_L, XKB_KEY_Super_L, XKB_KEY_Return, XKB_KEY_Tab,
        XKB_KEY_BackSpace, XKB_KEY_Escape, XKB_KEY_Delete, XKB_KEY_Insert, XKB_KEY_Home, XKB_KEY_End,
        XKB_KEY_Prior, XKB_KEY_Next, XKB_KEY_Left, XKB_KEY_Up, XKB_KEY_Right, XKB_KEY_Down, XKB_KEY_Pause,
        XKB_KEY_Clear, XKB_KEY_Caps_Lock, XKB_KEY_space, XKB_KEY_Menu, XKB_KEY_Print,
    };
    for (quint32 k : fixed)
        m_keys.append({k, 0});
    for (quint32 f = XKB_KEY_F1; f <= XKB_KEY_F12; ++f)
        m_keys.append({f, 0});
    for (quint32 c = 'a'; c <= 'z'; ++c)
        m_keys.append({c, c - 'a' + 'A'});
    for (quint32 c = '0'; c <= '9'; ++c)
        m_keys.append({c, 0});
    m_fixed = int(m_keys.size());
}

std::optional<quint32> VirtualKeymap::codeFor(quint32 keysym, bool* added)
{
    if (added)
        *added = false;
    for (int i = 0; i < m_keys.size(); ++i)
        if (m_keys[i].first == keysym)
            return quint32(i + kFirstCode - 8);
    if (keysym == 0 || int(m_keys.size()) + kFirstCode > kLastCode)
        return std::nullopt;
    m_keys.append({keysym, 0});
    if (added)
        *added = true;
    return quint32(m_keys.size() - 1 + kFirstCode - 8);
}

void VirtualKeymap::reset()
{
    m_keys.resize(m_fixed);
}

QByteArray VirtualKeymap::text() const
{
    QByteArray codes, symbols;
    for (int i = 0; i < m_keys.size(); ++i) {
        const QByteArray name = "<K" + QByteArray::number(i + kFirstCode) + ">";
        codes += "  " + name + " = " + QByteArray::number(i + kFirstCode) + ";\n";
        symbols += "  key " + name + " { [ " + keysymName(m_keys[i].first);
        if (m_keys[i].second)
            symbols += ", " + keysymName(m_keys[i].second);
        symbols += " ] };\n";
    }
    // The modifier keys are the first four.
    symbols += "  modifier_map Shift { <K9> };\n  modifier_map Control { <K10> };\n"
               "  modifier_map Mod1 { <K11> };\n  modifier_map Mod4 { <K12> };\n";
    QByteArray out = "xkb_keymap {\n"
                     "xkb_keycodes \"cuttlebox\" {\n  minimum = 8;\n  maximum = 255;\n"
        + codes
        + "};\n"
          "xkb_types \"cuttlebox\" { include \"complete\" };\n"
          "xkb_compatibility \"cuttlebox\" { include \"complete\" };\n"
          "xkb_symbols \"cuttlebox\" {\n"
        + symbols + "};\n};\n";
    out.append('\0');
    return out;
}

} // namespace cb::wayland
