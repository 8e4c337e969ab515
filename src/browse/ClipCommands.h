#pragma once
// Clip moves and deletions behind the clip list's commands. Each command is
// one transaction: it happens for every clip or for none.
#include <QList>
#include <QString>

namespace cb {

class ClipStore;

// To the Trash (their rows and content stay).
void moveClipsToCategory(ClipStore& store, const QList<qint64>& clipIds, qint64 categoryId);
// For good: rows and content.
void deleteClipsForGood(ClipStore& store, const QList<qint64>& clipIds);
// Every clip of the Trash, for good.
void emptyTrash(ClipStore& store, qint64 trashId);
bool categoryHasClips(const ClipStore& store, qint64 categoryId);

// The third status panel: "<name> - <count> items     ".
QString clipCountText(const QString& categoryName, qint64 count);

} // namespace cb
