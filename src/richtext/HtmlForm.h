#pragma once
// The text/html form a text clip is offered in beside its RTF and plain text.
#include <QByteArray>

class QTextDocument;

namespace cb::html {

// The document as HTML (UTF-8), every format it holds written out.
QByteArray richForm(const QTextDocument& doc);

// The HTML of a plain text clip. Its font, size and colour were never the
// text's own: a plain copy is kept in the plain-text font, in black. The
// font, size and colour that most of the text has are left out, so the
// program pasted into shows the text in its own; what differs from them
// (a bold word, a red line added in the editor) stays.
QByteArray plainForm(const QTextDocument& doc);

} // namespace cb::html
