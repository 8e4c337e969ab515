#include "platform/sim/UsLayout.h"

namespace cb::sim {
namespace {
// Each key: its plain character and its shifted one. The Qt key of a
// character key is the plain character's upper case.
struct Key {
    char plain;
    char shifted;
};
constexpr Key kKeys[] = {
    {'`', '~'}, {'1', '!'}, {'2', '@'}, {'3', '#'}, {'4', '$'}, {'5', '%'}, {'6', '^'},
    {'7', '&'}, {'8', '*'}, {'9', '('}, {'0', ')'}, {'-', '_'}, {'=', '+'}, {'[', '{'},
    {']', '}'}, {'\\', '|'}, {';', ':'}, {'\'', '"'}, {',', '<'}, {'.', '>'}, {'/', '?'},
    {' ', ' '},
};
} // namespace

std::optional<KeyStroke> usKeyForCharacter(char32_t ch)
{
    if (ch >= 'a' && ch <= 'z')
        return KeyStroke{int(ch - 'a' + Qt::Key_A), Qt::NoModifier};
    if (ch >= 'A' && ch <= 'Z')
        return KeyStroke{int(ch - 'A' + Qt::Key_A), Qt::ShiftModifier};
    if (ch == '\n' || ch == '\r')
        return KeyStroke{Qt::Key_Return, Qt::NoModifier};
    if (ch == '\t')
        return KeyStroke{Qt::Key_Tab, Qt::NoModifier};
    for (const Key& k : kKeys) {
        if (char32_t(k.plain) == ch)
            return KeyStroke{int(k.plain), Qt::NoModifier};
        if (char32_t(k.shifted) == ch)
            return KeyStroke{int(k.plain), Qt::ShiftModifier};
    }
    return std::nullopt;
}

char32_t usCharacterForKey(int qtKey, bool shift)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return char32_t(qtKey - Qt::Key_A + (shift ? 'A' : 'a'));
    if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter)
        return '\n';
    if (qtKey == Qt::Key_Tab)
        return '\t';
    for (const Key& k : kKeys)
        if (int(k.plain) == qtKey)
            return char32_t(shift ? k.shifted : k.plain);
    return 0;
}

} // namespace cb::sim
