#pragma once
// A clip's hotkey as stored in CLIPDATA.HotkeyChars, and what pressing it does
// (HotkeyAction). Three stored forms:
//   digit + key   "1A", "5Q", "39": combination 1..6 (list below) with key A-Z / 0-9
//   "F" + number  "F1" … "F12": that function key alone
//   one key       "K": Ctrl+Alt with that key (read, never written)
// Combinations by digit: 1 CTRL-ALT, 2 SHIFT-ALT, 3 CTRL-SHIFT, 4 ALT,
// 5 CTRL, 6 SHIFT. Anything else registers nothing.
#include "platform/Desktop.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace cb {

enum class HotkeyAction { ClipboardOnly = 0, Paste = 1, Type = 2 };

// The combination a stored value registers; nullopt when it names none.
std::optional<KeyCombo> decodeHotkeyChars(const QString& chars);

// The display form: "1A" → "CTRL-ALT-A", "F5" → "F5-", "A" → "CTRL-ALT-A";
// "" for "". A value that names no combination is shown as stored.
QString HotkeyDisplayText(const QString& chars);

// The properties dialog's lists: combinations (6 modifier sets, then F1 … F12)
// and keys ("A" … "Z", "0" … "9").
const QStringList& hotkeyCombinationNames();
const QStringList& hotkeyKeyNames();

// The stored value for a choice in those lists: the digit and key for
// combinations 0 … 5, "F1" … "F12" for 6 … 17. "" when the choice is not
// complete (a modifier combination without a key, positions out of range).
QString hotkeyCharsFromChoice(int combination, int key);

// The dialog's positions for a stored value: combination and key (-1 for the
// F-form's key). nullopt for a value the lists cannot show.
struct HotkeyChoice {
    int combination = -1;
    int key = -1;
};
std::optional<HotkeyChoice> hotkeyChoiceFromChars(const QString& chars);

} // namespace cb
