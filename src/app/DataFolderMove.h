#pragma once
// Moves the database to another folder without ever losing it: the store is
// closed (folding the write-ahead log into the file), the file is copied and
// checked in the new folder, the store switches to the copy, DataDir is
// written, and only then is the old file removed. On any failure the store
// goes on with the old file.
#include <QString>

namespace cb {

class ClipStore;
class Prompter;
class ShellRegistry;

struct DataMoveOutcome {
    bool moved = false;
    QString error;      // why it stayed (empty when moved or when the user declined)
};

// oldFolder holds the open store's cuttlebox.db3. When newFolder already
// holds one, the prompter asks before it is replaced.
DataMoveOutcome moveDatabaseFolder(ClipStore& store, const QString& oldFolder, const QString& newFolder,
                                   ShellRegistry& registry, Prompter& prompter);

} // namespace cb
