#pragma once
// Reformat: runs of spaces shrink to one and a line that begins with a space
// joins the line before it. Formatting of what remains is kept.
#include <QList>
#include <QString>
#include <utility>

class QTextDocument;

namespace cb {

// Positions in text to delete, as (start, length) runs in ascending order:
// at each position, a space followed by a space, or a paragraph break
// followed by a space, goes. Deleting never makes the character before the
// position be looked at again.
QList<std::pair<qsizetype, qsizetype>> reformatDeletions(const QString& text);

// Applies the deletions to the document as one undo step. Returns the number
// of characters removed.
qsizetype reformatDocument(QTextDocument& doc);

} // namespace cb
