#pragma once
// Names of new clips and the repeat guard for captured text.
#include "store/ClipRecord.h"

#include <QSize>
#include <QString>

namespace cb {

struct SessionState;

// Longest name a captured clip gets, in UTF-16 code units.
inline constexpr int kClipNameLength = 200;

// The first count characters of text with every control character (C0, DEL,
// C1, line and paragraph separators) and every unpaired surrogate turned into
// a space. Printable non-ASCII characters stay: file names are rarely ASCII.
QString printableName(const QString& text, int count);

// The first count UTF-16 units of text, never ending in half a surrogate pair.
QString leftCharacters(const QString& text, int count);

// The name a captured clip gets by its kind: text kinds from their name
// source, pictures "Image W x H".
QString captureClipName(ClipType kind, const QString& nameSource, QSize pictureSize = {});

// True when text equals the last text seen; otherwise remembers it.
bool isRepeatedText(SessionState& session, const QString& text);

} // namespace cb
