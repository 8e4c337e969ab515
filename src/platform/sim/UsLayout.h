#pragma once
// The US keyboard layout as the simulated desktop knows it: which key and
// Shift state give a character, and the reverse.
#include "platform/Desktop.h"

namespace cb::sim {

std::optional<KeyStroke> usKeyForCharacter(char32_t ch);
// The character a key gives with or without Shift; 0 for keys that type none.
char32_t usCharacterForKey(int qtKey, bool shift);

} // namespace cb::sim
