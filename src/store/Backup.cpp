#include "store/Backup.h"

#include "store/ClipStore.h"
#include "store/SettingsTable.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

namespace cb {

namespace {

const QString kDbName = QStringLiteral("cuttlebox.db3");
const QString kBakFiles = QStringLiteral("BakFiles");
const QString kNumBaks = QStringLiteral("NumBaks");

QString sqliteMessage(sqlite3* db, int rc)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
}

// The stamp part of an entry this program made, or "" for anything else.
QString backupStamp(const QString& entry)
{
    static const QRegularExpression made(QStringLiteral("^/?Backups/(\\d{14})/?$"));
    const QRegularExpressionMatch m = made.match(entry);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Runs work on a thread of its own; the caller's event loop keeps serving
// timers and the clipboard meanwhile, but not the user's clicks and keys.
void runOffThread(const std::function<void()>& work)
{
    QThread* thread = QThread::create(work);
    if (QCoreApplication::instance()) {
        QEventLoop loop;
        QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
        thread->start();
        if (!thread->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    } else {
        thread->start();
    }
    thread->wait();
    delete thread;
}

void removeCopyFiles(const QString& folder)
{
    for (const QString& name : {kDbName, kDbName + QStringLiteral("-journal"), kDbName + QStringLiteral("-wal"),
                                kDbName + QStringLiteral("-shm"), kDbName + QStringLiteral(".part"),
                                kDbName + QStringLiteral(".part-journal")})
        QFile::remove(folder + QLatin1Char('/') + name);
}

} // namespace

QString copyDatabaseSnapshot(const QString& sourcePath, const QString& destPath)
{
    sqlite3* src = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(sourcePath).constData(), &src, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = sqliteMessage(src, rc);
        sqlite3_close_v2(src);
        return msg;
    }
    sqlite3_busy_timeout(src, 5000);
    sqlite3* dst = nullptr;
    rc = sqlite3_open_v2(QFile::encodeName(destPath).constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                         nullptr);
    QString error;
    if (rc != SQLITE_OK) {
        error = sqliteMessage(dst, rc);
    } else if (sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main")) {
        // One step: the whole copy reads inside one read transaction, which
        // is one consistent state; with the write-ahead log the program
        // keeps committing meanwhile.
        rc = sqlite3_backup_step(b, -1);
        sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE)
            error = QString::fromUtf8(sqlite3_errstr(rc));
        // The copy stands alone: no log file beside it.
        if (error.isEmpty()
            && sqlite3_exec(dst, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
            error = sqliteMessage(dst, SQLITE_ERROR);
    } else {
        error = sqliteMessage(dst, SQLITE_ERROR);
    }
    sqlite3_close_v2(dst);
    sqlite3_close_v2(src);
    return error;
}

QStringList parseBackupList(const QString& bakFiles)
{
    QStringList out;
    for (QString line : bakFiles.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        line = line.trimmed().replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!line.isEmpty())
            out.append(line);
    }
    return out;
}

int backupsToKeep(const QString& numBaks)
{
    bool ok = false;
    const qint64 n = numBaks.trimmed().toLongLong(&ok);
    if (!ok || n < 1)
        return 1;
    return int(qMin<qint64>(n, 100000));
}

QStringList trimBackups(const QString& dataFolder, QStringList entries, int keep)
{
    keep = qMax(keep, 1);
    while (entries.size() > keep) {
        const QString entry = entries.takeFirst();
        const QString stamp = backupStamp(entry);
        if (stamp.isEmpty())
            continue; // not one of ours: forget it, touch nothing
        bool stillNamed = false;
        for (const QString& other : entries)
            stillNamed = stillNamed || backupStamp(other) == stamp;
        if (stillNamed)
            continue; // a later entry names the same copy
        const QString backups = dataFolder + QStringLiteral("/Backups");
        const QString folder = backups + QLatin1Char('/') + stamp;
        // Never follow a link out of the Backups folder.
        const QFileInfo info(folder);
        if (!info.exists() || info.isSymLink() || !info.isDir())
            continue;
        removeCopyFiles(folder);
        QDir(backups).rmdir(stamp); // only when empty
    }
    return entries;
}

BackupOutcome backupDatabase(ClipStore& store, const QString& dataFolder, const QDateTime& now)
{
    BackupOutcome out;
    if (!store.isOpen()) {
        out.error = QStringLiteral("The database is not open.");
        return out;
    }
    const QString stamp = now.toLocalTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    const QString rel = QStringLiteral("/Backups/") + stamp;
    const QString folder = dataFolder + rel;
    if (!QDir().mkpath(folder)) {
        out.error = QStringLiteral("Cannot create the folder %1.").arg(QDir::toNativeSeparators(folder));
        return out;
    }
    // Written beside the final name and renamed at the end: an earlier copy
    // of the same second is replaced only by a complete one.
    const QString part = folder + QLatin1Char('/') + kDbName + QStringLiteral(".part");
    const QString target = folder + QLatin1Char('/') + kDbName;
    QFile::remove(part);
    QString error;
    const QString source = store.path();
    runOffThread([&] { error = copyDatabaseSnapshot(source, part); });
    if (error.isEmpty()) {
        QFile::remove(target);
        if (!QFile::rename(part, target))
            error = QStringLiteral("Cannot write %1.").arg(QDir::toNativeSeparators(target));
    }
    if (!error.isEmpty()) {
        QFile::remove(part);
        QFile::remove(part + QStringLiteral("-journal"));
        QDir(dataFolder + QStringLiteral("/Backups")).rmdir(stamp); // only when empty
        out.error = error;
        return out;
    }

    QStringList entries = parseBackupList(readSetting(store, kBakFiles));
    // Two copies in one second share a folder: it is named once, as the newest.
    entries.removeIf([&stamp](const QString& e) { return backupStamp(e) == stamp; });
    entries.append(rel);
    entries = trimBackups(dataFolder, entries, backupsToKeep(readSetting(store, kNumBaks)));
    QString text;
    for (const QString& e : entries)
        text += e + QStringLiteral("\r\n");
    writeSetting(store, kBakFiles, text);
    out.ok = true;
    out.folder = rel;
    return out;
}

void packDatabase(ClipStore& store)
{
    store.exec(QStringLiteral("VACUUM"));
}

} // namespace cb
