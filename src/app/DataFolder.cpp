#include "app/DataFolder.h"

#include "app/ShellRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>

namespace cb {

namespace {

const QString kDatabaseName = QStringLiteral("cuttlebox.db3");

QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

bool makePrivateFolder(const QString& path)
{
    QDir dir(path);
    if (dir.exists())
        return true;
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                           | QFileDevice::ExeOwner);
}

} // namespace

DataFolderInputs currentDataFolderInputs()
{
    DataFolderInputs in;
    in.programFolder = withoutTrailingSlash(QCoreApplication::applicationDirPath());
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args[0] = QCoreApplication::applicationFilePath();
    in.commandLine = args.join(QLatin1Char(' '));
    in.defaultBase = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return in;
}

void checkDataFolderUsable(const QString& folder)
{
    const QFileInfo info(folder);
    bool ok = info.isDir();
    if (ok) {
        // Permission bits can lie (read-only mounts, ACLs): try a real file.
        QTemporaryFile probe(folder + QStringLiteral("/.cuttlebox-probe-XXXXXX"));
        ok = probe.open();
    }
    if (!ok)
        throw DataFolderError(QStringLiteral("The data folder \"%1\" cannot be created or written. "
                                             "Check that it exists and that you may write to it.")
                                  .arg(QDir::toNativeSeparators(folder)));
}

QString existingDataFolder(const DataFolderInputs& in, const ShellRegistry& registry)
{
    const QString program = withoutTrailingSlash(in.programFolder);
    if (QFileInfo::exists(program + QLatin1Char('/') + kDatabaseName) ||
        in.commandLine.contains(QStringLiteral("-LOCAL"), Qt::CaseSensitive))
        return program;
    const QString stored = withoutTrailingSlash(registry.read(QStringLiteral("DataDir")));
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    return in.defaultBase.isEmpty() ? program : withoutTrailingSlash(in.defaultBase) + QStringLiteral("/Cuttlebox");
}

QString locateDataFolder(const DataFolderInputs& in, ShellRegistry& registry)
{
    const QString program = withoutTrailingSlash(in.programFolder);

    if (QFileInfo::exists(program + QLatin1Char('/') + kDatabaseName)) {
        checkDataFolderUsable(program);
        return program;
    }

    if (in.commandLine.contains(QStringLiteral("-LOCAL"), Qt::CaseSensitive)) {
        checkDataFolderUsable(program);
        return program;
    }

    QString stored = withoutTrailingSlash(registry.read(QStringLiteral("DataDir")));
    if (!stored.isEmpty() && QFileInfo(stored).isDir()) {
        checkDataFolderUsable(stored);
        return stored;
    }

    QString folder;
    if (in.defaultBase.isEmpty()) {
        folder = program;
    } else {
        folder = withoutTrailingSlash(in.defaultBase) + QStringLiteral("/Cuttlebox");
        makePrivateFolder(folder);
    }
    checkDataFolderUsable(folder);
    registry.write(QStringLiteral("DataDir"), folder);
    return folder;
}

} // namespace cb
