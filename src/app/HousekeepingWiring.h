#pragma once
// The store's housekeeping in the running program: the purge before the tree
// is built, File > Backup Database, the copy made at close when "Create copy
// on exit." is on, and Tools > Pack Database.
#include "store/Backup.h"

#include <QObject>

#include <optional>

namespace cb {

struct AppContext;
class TfrmMain;

class HousekeepingWiring : public QObject {
    Q_OBJECT
public:
    HousekeepingWiring(AppContext& ctx, TfrmMain& main, QObject* parent = nullptr);

    // File > Backup Database: copy, then report where it went (or why not).
    void backupNow();
    // Tools > Pack Database.
    void packNow();

private:
    void backupAtClose();
    // None when a backup is already running or there is no database.
    std::optional<BackupOutcome> runBackup();

    AppContext& m_ctx;
    TfrmMain& m_main;
    bool m_backingUp = false;
};

} // namespace cb
