#pragma once
// Writing an output file all at once: the bytes go to a temporary file in
// the same folder, which then replaces the target, so a failure never leaves
// a half-written file where a good one stood. No widgets.
#include <QByteArray>
#include <QString>

namespace cb {

// True when the file now holds exactly these bytes.
bool writeOutputFile(const QString& path, const QByteArray& bytes);

// The extension of a file name, upper case, with its dot (".RTF"), or "".
QString upperExtension(const QString& path);

// Text for a text file: UTF-8, every line end CR LF.
QByteArray crlfUtf8(const QString& text);

} // namespace cb
