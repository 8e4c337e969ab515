#pragma once
// The derived search text of each clip: its plain text, upper-cased, in a
// full-text table of its own (CLIPTEXT, FTS5 with the trigram tokenizer), so
// that a substring search is an index lookup and never decodes content.
//
// One row per clip, keyed by the clip's ROWID, with the ROWID of the content
// row it was made from (BlobID): content rewritten by another program leaves
// a BlobID that no longer matches, and the row is made again.
//
// Rows are written by the clip-row functions (ClipRows) inside the same
// transaction as the content. A table that is missing or damaged never stops
// a clip from being stored: the failing row is skipped and the table is
// rebuilt by a SearchIndexer.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace cb {

class ClipStore;

inline constexpr char kSearchTable[] = "CLIPTEXT";

// The folded form both sides of a search are compared in: upper case, with
// NUL characters dropped.
QString searchFold(const QString& text);
// The derived text of a clip's content by its type name: pictures and
// unreadable content give "".
QString searchTextOf(const QString& type, const QByteArray& content);

// Creates the table when missing. False when this SQLite cannot (no FTS5).
bool ensureSearchTable(ClipStore& store);
bool searchTableExists(const ClipStore& store);
// Drops the table (a damaged one); the next ensureSearchTable makes it anew.
void dropSearchTable(ClipStore& store);

// Whether the table can be trusted at start, found without reading anything
// proportional to the history: a marker row (SEARCHSTATE) holds the table's
// row count and the highest clip and content ROWIDs as of our last write, in
// the same transaction as that write. Another program adding, deleting or
// rewriting clips moves the highest ids; a table changed or broken outside our
// writes no longer has the counted rows or cannot be read.
enum class SearchTableState { InStep, OutOfStep, Damaged };
SearchTableState checkSearchTable(ClipStore& store);
// The marker for a table just brought in step with every clip; removed while
// a rebuild runs, so that one cut short is started again.
void markSearchTableInStep(ClipStore& store);
void forgetSearchTableInStep(ClipStore& store);
// Moves the marker's highest ids after clips or content went without their
// derived rows (purge leaves those to the next rebuild).
void noteClipsRemoved(ClipStore& store);

// Writes the clip's row from the folded text. Never throws: a failure rolls
// back only this row and drops the table for rebuilding.
void writeSearchText(ClipStore& store, qint64 clipId, qint64 blobId, const QString& folded);
// Removes rows; never throws (see writeSearchText).
void deleteSearchText(ClipStore& store, qint64 clipId);
void deleteSearchTextOfCategory(ClipStore& store, qint64 categoryId);

// Clips with ROWID > afterId (at most limit of them, ascending) whose row is
// missing or made from other content. lastChecked gets the highest ROWID
// looked at (0 when none was left).
QList<qint64> clipsNeedingSearchText(const ClipStore& store, qint64 afterId, int limit, qint64* lastChecked);
// Remakes the rows of these clips from their stored content, in one
// transaction. Throws SqlError.
void rebuildSearchText(ClipStore& store, const QList<qint64>& clipIds);
// Removes rows whose clip no longer exists.
void removeOrphanSearchText(ClipStore& store);

// Clip ids whose derived text contains the needle (case ignored as by
// searchFold), ascending, optionally only in one category. Needles shorter
// than three characters scan the derived text; longer ones use the index.
// An empty needle finds nothing.
QList<qint64> findClipsByText(const ClipStore& store, const QString& needle,
                              std::optional<qint64> categoryId = std::nullopt);

// The SQL condition and bound values that findClipsByText uses, for callers
// that read other columns of the same rows. The condition refers to the
// clip row as "c" and the derived row as "t"; it is empty when nothing can
// match.
struct TextMatch {
    bool possible = false;
    QString join;        // " JOIN CLIPTEXT t ON t.rowid = c.ROWID"
    QString condition;   // without WHERE
    QList<QVariant> params;
};
TextMatch textMatch(const QString& needle);

} // namespace cb
