#pragma once
// Clip rows and their content. A clip's CLIPDATA row and its BLOBS row are
// written together in one transaction and deleted together in one.
#include "store/ClipRecord.h"

#include <QByteArray>
#include <QList>
#include <optional>

namespace cb {

class ClipStore;

// Adds a BLOBS row holding the bytes (written through incremental blob I/O);
// returns its ROWID. Throws SqlError.
qint64 writeClipBlob(ClipStore& store, const QByteArray& content, qint64 clipId);
// The clip's content (first row), or an empty array when it has none.
QByteArray readClipBlob(const ClipStore& store, qint64 clipId);

// Every function below keeps the clip's derived search text (SearchText) in
// step, in the same transaction. Callers that hold the plain text already
// (the capture's buffer, the editor) pass it to spare decoding the content.

// Inserts the row (rowId ignored; date as given) and its content in one
// transaction; returns the new ROWID. Throws SqlError and leaves nothing.
qint64 insertClip(ClipStore& store, const ClipRecord& record, const QByteArray& content,
                  const QString* plainText = nullptr);
// Replaces the content and sets Size (and Type when given) in one transaction.
void replaceClipContent(ClipStore& store, qint64 clipId, const QByteArray& content,
                        qint64 size, const QString& type = {}, const QString* plainText = nullptr);
// Deletes the content rows and the clip row in one transaction.
void deleteClip(ClipStore& store, qint64 clipId);
// Deletes every clip of a category with its content, in one transaction.
void deleteClipsInCategory(ClipStore& store, qint64 categoryId);

std::optional<ClipRecord> readClip(const ClipStore& store, qint64 clipId);
// Every clip of a category, newest first (highest ROWID first): one query,
// no content read.
QList<ClipRecord> clipsInCategory(const ClipStore& store, qint64 catId);

} // namespace cb
