#pragma once
// Backup copies of the database in time-stamped folders under
// DataFolder/Backups, the list of those kept (setting BakFiles, oldest
// first) and the number to keep (NumBaks); and compaction.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace cb {

class ClipStore;

struct BackupOutcome {
    bool ok = false;
    QString folder;   // relative to the data folder: "/Backups/" + 14-digit stamp
    QString error;    // why it failed; empty on success
};

// Makes one consistent copy of the open database (SQLite's online backup, so
// clips still in the write-ahead log are in it), records it in BakFiles and
// removes the oldest copies beyond NumBaks. The copy runs off the calling
// thread while the caller's event loop keeps running (user input excluded).
// A failed copy records nothing and leaves no partial file. Throws SqlError
// only when BakFiles cannot be written.
BackupOutcome backupDatabase(ClipStore& store, const QString& dataFolder,
                             const QDateTime& now = QDateTime::currentDateTime());

// A consistent copy of the database at sourcePath written to destPath (which
// must not exist), as a self-contained file. Returns the error text, or ""
// on success. Safe to call on any thread.
QString copyDatabaseSnapshot(const QString& sourcePath, const QString& destPath);

// BakFiles as entries with "/" separators ("\" accepted on reading).
QStringList parseBackupList(const QString& bakFiles);
// The copies to keep: NumBaks as a number of at least 1 ("0", "-3", "x": 1).
int backupsToKeep(const QString& numBaks);
// Drops the oldest entries until at most keep remain, deleting the folders
// they name. Only folders of the form "/Backups/<14 digits>" inside the data
// folder are touched, and only the files a backup writes there; any other
// entry is dropped from the list and nothing is deleted for it.
QStringList trimBackups(const QString& dataFolder, QStringList entries, int keep);

// Rebuilds the file (VACUUM). Throws SqlError; the file then stays as it was.
void packDatabase(ClipStore& store);

} // namespace cb
