#pragma once
// Turns one captured change, already read into the text or picture buffer,
// into a stored clip: name, size, address, size limits, rules, replacements,
// storing and the capture sound.
#include "store/ClipRecord.h"

#include <QString>
#include <functional>
#include <optional>

namespace cb {

class ClipCreator;
class ClipStore;
class TextBuffer;
class PictureBuffer;
struct Preferences;
struct SessionState;

struct CapturedChange {
    ClipType kind = ClipType::Text;
    QString nameSource; // Text, Drop Files: the buffer's text; RTF: the clipboard's plain text
    QString window;
    QString url;
    QString html;       // stored as the clip's notes
    // A clip added by the user (command line): its own name instead of the
    // derived one, and its own category whatever a rule transfers it to.
    QString name;
    std::optional<qint64> categoryId;
};

struct CaptureServices {
    ClipStore& store;
    ClipCreator& creator;
    const Preferences& prefs;
    SessionState& session;
    TextBuffer& editCache;
    PictureBuffer& imageCache;
    // Plays the capture sound (a wave file path); may be empty.
    std::function<void(const QString& wavFile)> playSound;
};

struct CaptureResult {
    bool stored = false;
    bool overSizeLimit = false; // dropped by the size limits, before any rule
    QString tooLarge;           // why the copy is beyond the fixed limits, or ""
    qint64 clipId = 0;
    QString pasteWindow; // title of the window a rule pastes into, or ""
};

// Throws SqlError (database) or PatternError (a rule's replacement).
CaptureResult createClipFromCapture(CaptureServices& services, const CapturedChange& change);

} // namespace cb
