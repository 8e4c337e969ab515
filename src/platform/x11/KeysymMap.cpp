#include "platform/x11/KeysymMap.h"

#include <QChar>
#include <Qt>

#include <X11/keysym.h>

namespace cb::x11 {
namespace {

struct Pair {
    int qt;
    quint32 sym;
};

// Keys that are not characters. The first entry for a keysym wins when
// mapping back to Qt.
constexpr Pair kSpecial[] = {
    {Qt::Key_Escape, XK_Escape},       {Qt::Key_Tab, XK_Tab},
    {Qt::Key_Backtab, XK_ISO_Left_Tab}, {Qt::Key_Backspace, XK_BackSpace},
    {Qt::Key_Return, XK_Return},       {Qt::Key_Enter, XK_KP_Enter},
    {Qt::Key_Insert, XK_Insert},       {Qt::Key_Delete, XK_Delete},
    {Qt::Key_Pause, XK_Pause},         {Qt::Key_Print, XK_Print},
    {Qt::Key_SysReq, XK_Sys_Req},      {Qt::Key_Clear, XK_Clear},
    {Qt::Key_Home, XK_Home},           {Qt::Key_End, XK_End},
    {Qt::Key_Left, XK_Left},           {Qt::Key_Up, XK_Up},
    {Qt::Key_Right, XK_Right},         {Qt::Key_Down, XK_Down},
    {Qt::Key_PageUp, XK_Prior},        {Qt::Key_PageDown, XK_Next},
    {Qt::Key_Shift, XK_Shift_L},       {Qt::Key_Control, XK_Control_L},
    {Qt::Key_Alt, XK_Alt_L},           {Qt::Key_Meta, XK_Super_L},
    {Qt::Key_AltGr, XK_ISO_Level3_Shift},
    {Qt::Key_CapsLock, XK_Caps_Lock},  {Qt::Key_NumLock, XK_Num_Lock},
    {Qt::Key_ScrollLock, XK_Scroll_Lock}, {Qt::Key_Menu, XK_Menu},
    {Qt::Key_Help, XK_Help},           {Qt::Key_Space, XK_space},
    // right-hand modifiers map back to the same Qt keys
    {Qt::Key_Shift, XK_Shift_R},       {Qt::Key_Control, XK_Control_R},
    {Qt::Key_Alt, XK_Alt_R},           {Qt::Key_Meta, XK_Super_R},
    {Qt::Key_Alt, XK_Meta_L},
};

// Numeric keypad: Qt names these with the keypad modifier.
constexpr Pair kKeypad[] = {
    {Qt::Key_0, XK_KP_0}, {Qt::Key_1, XK_KP_1}, {Qt::Key_2, XK_KP_2}, {Qt::Key_3, XK_KP_3},
    {Qt::Key_4, XK_KP_4}, {Qt::Key_5, XK_KP_5}, {Qt::Key_6, XK_KP_6}, {Qt::Key_7, XK_KP_7},
    {Qt::Key_8, XK_KP_8}, {Qt::Key_9, XK_KP_9},
    {Qt::Key_Plus, XK_KP_Add},   {Qt::Key_Minus, XK_KP_Subtract},
    {Qt::Key_Asterisk, XK_KP_Multiply}, {Qt::Key_Slash, XK_KP_Divide},
    {Qt::Key_Period, XK_KP_Decimal}, {Qt::Key_Enter, XK_KP_Enter},
    {Qt::Key_Home, XK_KP_Home}, {Qt::Key_End, XK_KP_End}, {Qt::Key_Left, XK_KP_Left},
    {Qt::Key_Right, XK_KP_Right}, {Qt::Key_Up, XK_KP_Up}, {Qt::Key_Down, XK_KP_Down},
    {Qt::Key_PageUp, XK_KP_Prior}, {Qt::Key_PageDown, XK_KP_Next},
    {Qt::Key_Insert, XK_KP_Insert}, {Qt::Key_Delete, XK_KP_Delete},
};

} // namespace

quint32 keysymForQtKey(int qtKey)
{
    const bool keypad = qtKey & Qt::KeypadModifier;
    const int key = qtKey & ~int(Qt::KeyboardModifierMask);
    if (keypad) {
        for (const Pair& p : kKeypad)
            if (p.qt == key)
                return p.sym;
    }
    for (const Pair& p : kSpecial)
        if (p.qt == key)
            return p.sym;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return XK_F1 + (key - Qt::Key_F1);
    if (key >= 0x20 && key < 0x01000000) {
        // Qt names a character key by its upper-case code; the key's own
        // (unshifted) keysym is the lower-case one.
        const char32_t lower = QChar::toLower(char32_t(key));
        if (lower <= 0xFF)
            return lower;
        return 0x01000000u + lower;
    }
    return 0;
}

int qtKeyForKeysym(quint32 sym)
{
    for (const Pair& p : kSpecial)
        if (p.sym == sym)
            return p.qt;
    for (const Pair& p : kKeypad)
        if (p.sym == sym)
            return p.qt | int(Qt::KeypadModifier);
    if (sym >= XK_F1 && sym <= XK_F35)
        return Qt::Key_F1 + int(sym - XK_F1);
    char32_t ch = 0;
    if (sym >= 0x20 && sym <= 0xFF)
        ch = sym;
    else if (sym >= 0x01000100u && sym <= 0x0110FFFFu)
        ch = sym - 0x01000000u;
    if (ch)
        return int(QChar::toUpper(ch));
    return 0;
}

quint32 keysymForCharacter(char32_t ch)
{
    if (ch == '\n' || ch == '\r')
        return XK_Return;
    if (ch == '\t')
        return XK_Tab;
    if (ch == '\b')
        return XK_BackSpace;
    if (ch == 0x1B)
        return XK_Escape;
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0) || ch > 0x10FFFF)
        return 0;
    if (ch <= 0xFF)
        return ch;
    return 0x01000000u + ch;
}

} // namespace cb::x11
