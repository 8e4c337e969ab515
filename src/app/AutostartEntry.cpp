#include "app/AutostartEntry.h"

#include "install/InstallLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace cb {

QString autostartFilePath()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/autostart/cuttlebox.desktop");
}

QString desktopExecValue(const QString& executablePath)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = false;
    for (QChar c : executablePath)
        needsQuotes = needsQuotes || reserved.contains(c);

    QString arg;
    if (needsQuotes) {
        arg = QStringLiteral("\"");
        for (QChar c : executablePath) {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                arg += QLatin1Char('\\');
            arg += c;
        }
        arg += QLatin1Char('"');
    } else {
        arg = executablePath;
    }
    // The general string escapes of the file format come on top, and "%"
    // would start a field code.
    QString out;
    for (QChar c : arg) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'%')
            out += QStringLiteral("%%");
        else
            out += c;
    }
    return out;
}

QString autostartFileText(const QString& executablePath)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Cuttlebox\n"
                          "Comment=Clipboard history manager\n"
                          "Exec=%1\n"
                          "Icon=%2\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(desktopExecValue(executablePath), desktopEntryId());
}

bool addAutostartEntry(const QString& executablePath, QString* error)
{
    const QString path = autostartFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(autostartFileText(executablePath).toUtf8());
        if (file.commit())
            return true;
    }
    if (error)
        *error = QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString());
    return false;
}

void removeAutostartEntry()
{
    QFile::remove(autostartFilePath());
}

bool hasAutostartEntry()
{
    return QFileInfo::exists(autostartFilePath());
}

} // namespace cb
