#pragma once
// Which clipboard targets a change is read from, in the capture's order, and
// bounded decoding of what the owner sends.
#include "store/ClipRecord.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

namespace cb {

enum class CapturePath { None, Rtf, Bitmap, Metafile, DropFiles, Text };

// Target names by role, best first.
const QStringList& richTextTargets();   // text/rtf, application/rtf, text/richtext
const QStringList& plainTextTargets();  // UTF8_STRING, text/plain;charset=utf-8, text/plain, …
const QStringList& metafileTargets();   // image/x-emf, image/emf
const QStringList& fileListTargets();   // x-special/gnome-copied-files, text/uri-list

// Password managers mark secrets with this target holding "secret".
inline constexpr char kPasswordHintTarget[] = "x-kde-passwordManagerHint";

// The first of wanted that offered holds, or "".
QString firstOffered(const QStringList& offered, const QStringList& wanted);
bool offersAny(const QStringList& offered, const QStringList& wanted);
// A picture target: image/png first, then any other image/* but metafiles.
QString bitmapTarget(const QStringList& offered);

// The reading path by the offered targets alone: rich text; then, when no
// plain text is offered, a metafile, a picture or a file list; a file
// manager's copy (x-special/gnome-copied-files) also when text is offered
// beside it; else plain text. A text/uri-list offered beside text is decided
// by its content (see isFileUriList).
CapturePath chooseCapturePath(const QStringList& offered);

// Plain text from a text target: UTF-8 (8-bit when invalid) or Latin-1 for
// STRING; NUL characters removed.
QString decodeClipboardText(const QByteArray& data, const QString& target);

// Local paths of a text/uri-list or x-special/gnome-copied-files offer
// ("copy"/"cut" line and comments skipped). Empty when any entry is not a
// file: URI. At most limit paths; overLimit tells whether there were more.
QStringList filePathsFromUriList(const QByteArray& data, int limit, bool* overLimit = nullptr);

// Decodes a picture, refusing one whose header announces more pixels than
// maxPixels before any pixel is decoded. nullopt when refused (tooLarge is
// then set) or undecodable.
std::optional<QImage> decodeBoundedImage(const QByteArray& data, qint64 maxPixels, bool* tooLarge = nullptr);

} // namespace cb
