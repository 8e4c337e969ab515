#pragma once
// The start-up purge: each category forgets clips by its purge rule (by age
// or by count), and content rows whose clip row is gone are removed.
#include <QDateTime>
#include <QLocale>

namespace cb {

class ClipStore;

struct PurgeReport {
    int byAge = 0;          // clips older than their category allows
    int byCount = 0;        // clips beyond a category's latest n
    int orphanContents = 0; // BLOBS rows without a CLIPDATA row
};

// Runs the age pass, the count pass and the orphan pass in one transaction,
// so a clip row never goes without its content or the other way round.
// "now" fixes today's date (ages count from today at 00:00 local time); clip
// dates are read under locale. A clip whose date does not parse, and a
// category whose rule is not "D" or "L" with a decimal number, is left alone.
// Throws SqlError when a delete fails; then nothing is deleted.
PurgeReport purgeCategories(ClipStore& store, const QDateTime& now = QDateTime::currentDateTime(),
                            const QLocale& locale = QLocale());

} // namespace cb
