#pragma once
// Creates missing tables at every start and migrates the old two-table layout
// (no declared ROWID column) in one transaction.
#include <functional>
#include <QString>

namespace cb {

class ClipStore;

// progress is called with a phase text ("Modifying Categories Table", ...)
// only when a migration runs or the clip list's sort keys are built for the
// first time ("Building Sort Keys n%"); the caller shows the "Database Upgrade...."
// window while it does. Throws SqlError; a failed migration leaves the file
// as it was.
void upgradeDatabase(ClipStore& store,
                     const std::function<void(const QString& phase)>& progress = {});

// True when CATEGORIES has the old layout and upgradeDatabase would migrate.
bool needsMigration(const ClipStore& store);

} // namespace cb
