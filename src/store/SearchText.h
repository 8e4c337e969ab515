#pragma once
// The derived search text of each clip: its plain text, upper-cased, kept in
// tables of its own so that a text search never decodes content.
//
//  SEARCHTEXT   one row per clip, keyed by the clip's ROWID: the folded text
//               as UTF-8 (a blob: half the size of text in this UTF-16 file)
//               and the ROWID of the content row it was made from (BlobID):
//               content rewritten by another program leaves a BlobID that no
//               longer matches, and the row is made again.
//  SEARCHGRAMS  a contentless FTS5 table with the trigram tokenizer that
//               indexes only which clips hold each run of three characters
//               (detail=none); a search reads the candidates from it and
//               confirms each against its SEARCHTEXT row, so results are
//               exact.
//  SEARCHMARK   the start-up marker (see checkSearchTable), with triggers on
//               the content and clip tables that count changes made by any
//               program.
//
// Rows are written by the clip-row functions (ClipRows) and the purge inside
// the same transaction as the content. A table that is missing or damaged
// never stops a clip from being stored: the failing row is skipped and the
// tables are rebuilt by a SearchIndexer.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace cb {

class ClipStore;

inline constexpr char kSearchTable[] = "SEARCHTEXT";

// The folded form both sides of a search are compared in: upper case, with
// NUL characters dropped.
QString searchFold(const QString& text);
// The derived text of a clip's content by its type name: pictures and
// unreadable content give "".
QString searchTextOf(const QString& type, const QByteArray& content);

// Creates the tables, marker and triggers when missing, replacing the single
// full-text table of older files (which then has to be filled again: the
// marker is left out). False when this SQLite cannot (no FTS5).
bool ensureSearchTable(ClipStore& store);
bool searchTableExists(const ClipStore& store);
// Drops the tables (damaged ones); the next ensureSearchTable makes them anew.
void dropSearchTable(ClipStore& store);

// Whether the tables can be trusted at start, found from a few reads whatever
// the history's size: a marker row holds the index's row count as of our
// last write; triggers note in SEARCHPENDING every clip whose content, type
// or existence any program changes, and our own writes take their clip's
// note off in the same transaction. Another program adding, deleting or
// rewriting clips leaves notes; a table changed or broken outside our writes
// no longer has the counted rows, misses the newest clip's row, or cannot
// be read.
// Pending: in step but for the clips other programs changed (noted by
// triggers in SEARCHPENDING), which are mended one by one.
enum class SearchTableState { InStep, Pending, OutOfStep, Damaged };
SearchTableState checkSearchTable(ClipStore& store);
// The check at open, before anything is written: unless the tables are in
// step, the marker goes, so that our own writes (which set it back in step
// with their changes) cannot hide what another program changed meanwhile.
SearchTableState checkSearchTableAtOpen(ClipStore& store);
// The marker for tables just brought in step with every clip; removed while
// a rebuild runs, so that one cut short is started again.
void markSearchTableInStep(ClipStore& store);
void forgetSearchTableInStep(ClipStore& store);
// After our own removal of clips whose derived rows went in the same
// transaction: takes off the notes of clips that are gone with their rows.
void noteClipsRemoved(ClipStore& store);

// Writes the clip's row from the folded text. Never throws: a failure rolls
// back only this row and drops the tables for rebuilding.
void writeSearchText(ClipStore& store, qint64 clipId, qint64 blobId, const QString& folded);
// Removes rows; never throws (see writeSearchText).
void deleteSearchText(ClipStore& store, qint64 clipId);
void deleteSearchTextOfCategory(ClipStore& store, qint64 categoryId);
// Removes the rows of the clips a condition on SEARCHTEXT's columns (ClipID)
// selects, such as "ClipID IN (SELECT value FROM json_each(?))"; run it
// before the clip rows it may refer to go. Never throws.
void deleteSearchTextWhere(ClipStore& store, const QString& condition, const QVariantList& params = {});

// The clip's derived text, or nullopt when it has no row.
std::optional<QString> derivedSearchText(const ClipStore& store, qint64 clipId);

// Clips with ROWID > afterId (at most limit of them, ascending) whose row is
// missing or made from other content. lastChecked gets the highest ROWID
// looked at (0 when none was left).
QList<qint64> clipsNeedingSearchText(const ClipStore& store, qint64 afterId, int limit, qint64* lastChecked);
// Remakes the rows of these clips from their stored content, in one
// transaction. Throws SqlError.
void rebuildSearchText(ClipStore& store, const QList<qint64>& clipIds);
// Removes rows whose clip no longer exists.
void removeOrphanSearchText(ClipStore& store);
// The noted clips (ascending, at most limit), and their mending: each row
// made again from the clip's content, or removed with the clip; the notes go.
// Throws SqlError.
QList<qint64> pendingSearchText(const ClipStore& store, int limit);
void mendSearchText(ClipStore& store, const QList<qint64>& clipIds);
// Drops every note (a full rebuild is starting).
void forgetPendingSearchText(ClipStore& store);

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
    QString join;        // " JOIN SEARCHTEXT t ON t.ClipID = c.ROWID"
    QString condition;   // without WHERE
    QList<QVariant> params;
};
TextMatch textMatch(const QString& needle);

} // namespace cb
