#include "app/ShellRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace cb {

namespace {
const QString kGroup = QStringLiteral("Settings");
}

ShellRegistry::ShellRegistry() : m_path(defaultFilePath()) {}

ShellRegistry::ShellRegistry(const QString& filePath) : m_path(filePath) {}

QString ShellRegistry::defaultFilePath()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Veldra/Cuttlebox.conf");
}

QString ShellRegistry::read(const QString& name) const
{
    if (!QFileInfo::exists(m_path))
        return {};
    QSettings s(m_path, QSettings::IniFormat);
    if (s.status() != QSettings::NoError)
        return {};
    s.beginGroup(kGroup);
    return s.value(name).toString();
}

void ShellRegistry::write(const QString& name, const QString& value)
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSettings s(m_path, QSettings::IniFormat);
    s.beginGroup(kGroup);
    s.setValue(name, value);
    s.endGroup();
    s.sync(); // a failure is ignored, as the caller expects
}

} // namespace cb
