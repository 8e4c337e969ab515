#pragma once
// New manual entry: asks for a title and stores a text clip holding a
// placeholder sentence in the category shown, through StoreNewClip.
#include <QtGlobal>

namespace cb {

class ClipCreator;
class Prompter;
class TextBuffer;
struct Preferences;

inline constexpr char kManualEntryPrompt[] = "Please enter a title for your new entry :";
inline constexpr char kManualEntryTitle[] = "Cuttlebox Note";
inline constexpr char kManualEntryText[] = "Edit this item. Press the Save button above to save it.";

// The new clip's id, or 0 when the user cancelled. Throws SqlError.
qint64 createManualEntry(Prompter& prompter, ClipCreator& creator, TextBuffer& editCache, const Preferences& prefs,
                         qint64 categoryId);

} // namespace cb
