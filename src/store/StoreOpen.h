#pragma once
// Opening the clip store the one way the program works with it: the file, its
// layout brought up to date, and the connection's own sort-key functions and
// temporary triggers. Start and a move of the data folder both open it here,
// so a reopened store behaves exactly like the one opened at start.
#include <QString>
#include <functional>

namespace cb {

class ClipStore;

// progress as for upgradeDatabase. Throws SqlError; a file that is not a
// database is left as it was and the store stays closed.
void openClipStore(ClipStore& store, const QString& path,
                   const std::function<void(const QString& phase)>& progress = {});

} // namespace cb
