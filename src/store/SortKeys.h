#pragma once
// What the clip list sorts by, kept beside the rows.
//
// Size sorts through an expression index on CLIPDATA. Name, Window, Type
// and URL sort by their ASCII upper-case text compared code unit by code
// unit, and Date by the moment its "MM/dd/yyyy" and locale time stand for:
// none of that is an order SQLite has for the file's UTF-16 text, so the
// keys live in CLIPSORT (one row per clip: ClipID, CatID, Stale and the
// keys), each with an index (CatID, key, ClipID DESC): a category reads in
// key order, newest first among equal keys, and backwards in exactly the
// reverse order.
//
// Triggers stored in the file keep CLIPSORT's rows and categories, and each
// category's number of clips (CLIPCOUNT), in step with every insert, move
// and delete, whoever writes. This program's own
// connection computes the keys in the same statement through temporary
// triggers; a row another program writes or edits is marked stale and its
// keys are computed before the list next sorts.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringView>
#include <functional>

namespace cb {

class ClipStore;

// Order key of a stored Date text (naive local seconds); INT64_MIN when the
// text cannot be read.
qint64 clipDateOrderKey(const QString& stored);
// The key of a day's first second: every stored date of an earlier day has
// a smaller key.
qint64 clipDayOrderKey(const QDate& day);

// The sort indexes, CLIPSORT and its triggers; a file that has none (an older
// layout, or one migrated by dropping CLIPDATA) gets them built once, with
// progress(percent) on a file of some size. Then the connection's own key
// functions and temporary triggers. Throws SqlError.
void ensureSortKeys(ClipStore& store, const std::function<void(int percent)>& progress = {});
bool sortKeysPresent(const ClipStore& store);

// Computes the keys of rows another program wrote; returns how many.
int fillStaleSortKeys(ClipStore& store);

// Where the list finds a sort key (0..5: Name, Size, Date, Window, Type,
// URL; -1: none, newest first): the tables to read, the clip id, category
// and key expressions as indexed, and whether the key is a BLOB (else an
// integer). The hotkey column sorts by its display form in memory.
struct SortKeySql {
    QString from;
    // The same rows without the clip table's columns: what counting and
    // walking positions read (the key's index alone).
    QString keysFrom;
    // The same tables with no index imposed: one clip looked up by its id.
    QString rowFrom;
    QString id;
    QString cat;
    QString key; // empty for -1
    bool blob = false;
};
SortKeySql sortKeySql(int key);
// The key of a text column: its ASCII upper-case form, whole, as UTF-16BE
// bytes (memcmp order = code unit order).
QByteArray textSortKey(QStringView text);

} // namespace cb
