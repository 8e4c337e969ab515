#pragma once
// Translation between Qt key codes, characters and X keysyms. Pure tables, no
// display needed.
#include <QtGlobal>

namespace cb::x11 {

// The keysym a Qt::Key stands for (letters map to their lower-case keysym, so
// the key itself is meant, not a shifted level); 0 when there is none.
quint32 keysymForQtKey(int qtKey);
// The Qt::Key of a keysym (letters give their upper-case key); 0 when none.
int qtKeyForKeysym(quint32 keysym);
// The keysym that types a character: Latin-1 maps to itself, everything else
// to the Unicode keysym range (0x01000000 + code point); 0 for controls.
quint32 keysymForCharacter(char32_t ch);

} // namespace cb::x11
