#pragma once
// Shortcut texts as settings store them: zero or more of "Shift+", "Ctrl+",
// "Alt+" (written in this order) and one key name: a letter or digit, "F1" …
// "F24", "BkSp", "Tab", "Esc", "Enter", "Space", "PgUp", "PgDn", "End",
// "Home", "Left", "Up", "Right", "Down", "Ins", "Del", else Qt's portable
// name of the key. Reading ignores case and also takes Qt's own names
// ("Control+", "Backspace", "PgDown", "Return", …).
#include "platform/Desktop.h"

namespace cb {

// An invalid combo (key 0) when the text does not name one.
KeyCombo parseShortcutText(const QString& text);
QString shortcutText(const KeyCombo& combo);
// The key name alone ("Down", "A", "F5"); empty for key 0.
QString shortcutKeyName(int qtKey);

} // namespace cb
