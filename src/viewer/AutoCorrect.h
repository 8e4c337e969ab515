#pragma once
// Auto-correct while typing: a word the user's auto-correct list knows is
// replaced when a space, punctuation or a new line follows it. The correction
// and the character typed are one edit, so one Undo brings the typed word back.
class QKeyEvent;
class QTextEdit;

namespace cb {

class SpellChecker;

// Called with a key about to reach an editable view; true when the key was
// handled here (the correction made and the key's character typed after it).
bool autoCorrectOnKey(QTextEdit& view, const SpellChecker& checker, const QKeyEvent& key);

} // namespace cb
