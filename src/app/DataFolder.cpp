#include "app/DataFolder.h"

#include "app/ShellRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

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

QString dataFolderProblem(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral("it does not exist");
    if (!info.isDir())
        return QStringLiteral("it is not a folder");
    // Permission bits can lie (read-only mounts, ACLs): try a real file.
    QByteArray probe = QFile::encodeName(folder + QStringLiteral("/.cuttlebox-probe-XXXXXX"));
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    ::unlink(probe.constData());
    return {};
}

void checkDataFolderUsable(const QString& folder)
{
    const QString problem = dataFolderProblem(folder);
    if (!problem.isEmpty())
        throw DataFolderError(QStringLiteral("The data folder \"%1\" cannot be created or written (%2). "
                                             "Check that it exists and that you may write to it.")
                                  .arg(QDir::toNativeSeparators(folder), problem));
}

QString unusableDataFolderText(const UnusableDataFolder& unusable, const QString& used)
{
    return QStringLiteral("The data folder \"%1\" cannot be used: %2.\n"
                          "Cuttlebox keeps its data in \"%3\" this time.")
        .arg(QDir::toNativeSeparators(unusable.folder), unusable.reason, QDir::toNativeSeparators(used));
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

QString locateDataFolder(const DataFolderInputs& in, ShellRegistry& registry, UnusableDataFolder* unusable)
{
    const QString program = withoutTrailingSlash(in.programFolder);

    // The folder the first three rules choose, if any.
    QString chosen;
    if (QFileInfo::exists(program + QLatin1Char('/') + kDatabaseName)
        || in.commandLine.contains(QStringLiteral("-LOCAL"), Qt::CaseSensitive)) {
        chosen = program;
    } else {
        const QString stored = withoutTrailingSlash(registry.read(QStringLiteral("DataDir")));
        if (!stored.isEmpty() && QFileInfo(stored).isDir())
            chosen = stored;
    }
    if (!chosen.isEmpty()) {
        const QString problem = dataFolderProblem(chosen);
        if (problem.isEmpty())
            return chosen;
        // A read-only or foreign folder must not stop the program: the
        // default folder serves this run, and DataDir still names the
        // chosen one for the next.
        if (unusable)
            *unusable = {chosen, problem};
    }

    QString folder;
    if (in.defaultBase.isEmpty()) {
        folder = program;
    } else {
        folder = withoutTrailingSlash(in.defaultBase) + QStringLiteral("/Cuttlebox");
        makePrivateFolder(folder);
    }
    checkDataFolderUsable(folder);
    if (chosen.isEmpty())
        registry.write(QStringLiteral("DataDir"), folder);
    return folder;
}

} // namespace cb
