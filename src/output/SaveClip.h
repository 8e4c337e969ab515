#pragma once
// Save As of the clip in view, and the merged text to a file: the format by
// the file name's extension, compared without regard to case. No widgets.
#include <QByteArray>
#include <QString>

class QTextDocument;

namespace cb {

class PictureBuffer;

// ".JPG" writes JPEG; anything else writes the picture in its own format (a
// bitmap as BMP, a metafile as EMF). The bytes of the file; empty when the
// picture is empty or cannot be encoded.
QByteArray pictureFileBytes(const PictureBuffer& picture, const QString& path);

// ".RTF" writes the document as RTF; anything else its plain text as UTF-8,
// lines ended by CR LF and one CR LF at the end.
QByteArray textFileBytes(const QTextDocument& doc, const QString& path);
// The same for a text already in hand (its rich form is the document's).
QByteArray textFileBytes(const QTextDocument& doc, const QString& plainText, const QString& path);

} // namespace cb
