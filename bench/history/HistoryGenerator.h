#pragma once
// Writes a realistic clip history into a database of the program's own
// format, through the store's own code: a few categories and the Trash,
// mostly plain text of several scripts and sizes, some RTF, pictures and
// file lists, dates over three years, some notes, addresses and hotkeys.
#include <QString>
#include <functional>

namespace cb {

struct HistoryOptions {
    qint64 clips = 10000;
    quint32 seed = 20261216;
    // Clips per transaction: large batches keep a million rows to minutes.
    int batch = 5000;
    // Share of the history in the default category (the rest is spread over
    // the other categories and the Trash).
    double defaultShare = 0.7;
};

struct HistoryResult {
    qint64 clips = 0;
    qint64 defaultCategoryId = 0;
    qint64 trashCategoryId = 0;
    qint64 contentBytes = 0;
};

// Creates (or extends) dbPath. progress(done, total) is called after every
// batch. Throws SqlError on a database failure.
HistoryResult writeHistory(const QString& dbPath, const HistoryOptions& options,
                           const std::function<void(qint64, qint64)>& progress = {});

} // namespace cb
