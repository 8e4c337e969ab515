#include "app/DataFolderMove.h"

#include "app/DataFolder.h"
#include "app/ShellRegistry.h"
#include "platform/Prompter.h"
#include "store/ClipStore.h"
#include "store/StoreOpen.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cb {

namespace {

const QString kDbName = QStringLiteral("cuttlebox.db3");

void removeWithCompanions(const QString& path)
{
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(path + suffix);
}

// The copy opens as a database and passes the engine's own check.
QString verifyCopy(const QString& path)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QString result;
    if (rc == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
        if (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        else
            result = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
    } else {
        result = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    }
    sqlite3_close_v2(db);
    return result == QLatin1String("ok") ? QString() : QStringLiteral("the copy is not a sound database (%1)").arg(result);
}

} // namespace

DataMoveOutcome moveDatabaseFolder(ClipStore& store, const QString& oldFolder, const QString& newFolder,
                                   ShellRegistry& registry, Prompter& prompter)
{
    DataMoveOutcome out;
    const QString folder = QDir::cleanPath(newFolder);
    const QString oldFile = oldFolder + QLatin1Char('/') + kDbName;
    const QString newFile = folder + QLatin1Char('/') + kDbName;
    if (QFileInfo(folder).canonicalFilePath() == QFileInfo(oldFolder).canonicalFilePath())
        return out; // the same folder: nothing to move
    try {
        checkDataFolderUsable(folder);
    } catch (const DataFolderError& e) {
        out.error = e.text();
        return out;
    }
    if (QFileInfo::exists(newFile)) {
        const MsgResult r = prompter.message(
            MsgIcon::Warning, QStringLiteral("Cuttlebox"),
            QStringLiteral("The folder %1 already holds a Cuttlebox database.\n"
                           "Replace it with the current database?")
                .arg(QDir::toNativeSeparators(folder)),
            MsgButtons::YesNo);
        if (r != MsgResult::Yes)
            return out;
    }

    // Closing folds the write-ahead log into the file, so one file is all
    // there is to copy.
    store.close();
    const QString part = newFile + QStringLiteral(".part");
    const QString replaced = newFile + QStringLiteral(".replaced");
    auto fail = [&](const QString& why) {
        QFile::remove(part);
        if (QFileInfo::exists(replaced) && !QFileInfo::exists(newFile))
            QFile::rename(replaced, newFile);
        out.error = why;
        try {
            openClipStore(store, oldFile);
        } catch (const std::exception& e) {
            out.error += QStringLiteral("\n") + QString::fromUtf8(e.what());
        }
        return out;
    };

    QFile::remove(part);
    {
        QFile source(oldFile);
        if (!source.copy(part))
            return fail(source.errorString());
    }
    if (const QString bad = verifyCopy(part); !bad.isEmpty())
        return fail(bad);
    // A database already there is kept aside until the switch has worked.
    QFile::remove(replaced);
    if (QFileInfo::exists(newFile) && !QFile::rename(newFile, replaced))
        return fail(QStringLiteral("the database already in the folder cannot be replaced"));
    removeWithCompanions(newFile);
    if (!QFile::rename(part, newFile))
        return fail(QStringLiteral("the copy cannot be renamed"));
    try {
        openClipStore(store, newFile);
    } catch (const std::exception& e) {
        QFile::remove(newFile);
        return fail(QString::fromUtf8(e.what()));
    }
    registry.write(QStringLiteral("DataDir"), folder);
    if (registry.read(QStringLiteral("DataDir")) != folder) {
        // The next start would not find the moved file: go back.
        store.close();
        QFile::remove(newFile);
        return fail(QStringLiteral("the data location cannot be recorded"));
    }
    QFile::remove(replaced);
    removeWithCompanions(oldFile);
    out.moved = true;
    return out;
}

} // namespace cb
