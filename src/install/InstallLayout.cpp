#include "install/InstallLayout.h"

#include <QDir>
#include <QFileInfo>

// Set by the build (the install folders relative to the executable's); the
// defaults here are the build's own.
#ifndef CB_APP_ID
#define CB_APP_ID "org.veldra.Cuttlebox"
#endif
#ifndef CB_MODULES_FROM_BIN
#define CB_MODULES_FROM_BIN "../lib/cuttlebox"
#endif
#ifndef CB_HELP_FROM_BIN
#define CB_HELP_FROM_BIN "../share/cuttlebox/help"
#endif

namespace cb {

namespace {

QString below(const QString& programFolder, const char* relative)
{
    return QDir::cleanPath(programFolder + QLatin1Char('/') + QLatin1String(relative));
}

} // namespace

QString desktopEntryId()
{
    return QStringLiteral(CB_APP_ID);
}

QStringList moduleFolders(const QString& programFolder)
{
    return {programFolder, below(programFolder, CB_MODULES_FROM_BIN)};
}

QString helpGuideFile(const QString& programFolder)
{
    const QString beside = programFolder + QStringLiteral("/help/cuttlebox.html");
    if (QFileInfo(beside).isFile())
        return beside;
    const QString installed = below(programFolder, CB_HELP_FROM_BIN) + QStringLiteral("/cuttlebox.html");
    return QFileInfo(installed).isFile() ? installed : beside;
}

} // namespace cb
