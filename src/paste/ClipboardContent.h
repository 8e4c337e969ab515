#pragma once
// What a stored clip becomes on the clipboard: one set of formats per clip,
// richest first, so each program pastes the best form it takes.
//   Text, RTF   text/rtf, text/html, text/plain
//   Bitmap      image/png, image/bmp
//   Metafile    image/x-emf, image/png
//   Drop Files  text/uri-list, x-special/gnome-copied-files, text/plain
// The hidden buffers (EditCache, ImageCache) do the decoding.
#include "platform/Desktop.h"
#include "store/ClipRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace cb {

class TextBuffer;
class PictureBuffer;

struct ClipboardContent {
    ClipboardFormats formats;
    QString plainText; // the text of text-like clips (LastClipboardText)
    bool textLike = false;
};

// nullopt when the content is missing or cannot be decoded, or the type is
// not one of the five: the clipboard is then left as it is.
std::optional<ClipboardContent> clipboardContentFor(const QString& type, const QByteArray& content,
                                                    TextBuffer& editCache, PictureBuffer& imageCache);

// The file-list forms for these paths, in their order.
ClipboardFormats fileListFormats(const QStringList& paths);

} // namespace cb
