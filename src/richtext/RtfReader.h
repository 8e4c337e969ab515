#pragma once
// RTF bytes → QTextDocument. One pass over the bytes with a stack of group
// states; text is gathered into runs of equal formatting and inserted per
// paragraph, so a large document costs a few thousand cursor calls at most.
#include <QByteArray>

class QTextDocument;

namespace cb::rtf {

// Deepest group nesting the reader follows; deeper groups are skipped.
constexpr int kMaxGroupDepth = 1000;

void readInto(const QByteArray& bytes, QTextDocument* doc);

} // namespace cb::rtf
