#pragma once
// The few values that must be read before the database is open (DataDir,
// SplashScreen4): an INI file, $XDG_CONFIG_HOME/Veldra/Cuttlebox.conf, group
// "Settings". A failed read counts as empty; a failed write is ignored.
#include <QString>

namespace cb {

class ShellRegistry {
public:
    // The per-user file under the current XDG_CONFIG_HOME.
    ShellRegistry();
    // A file of the caller's choice (tests).
    explicit ShellRegistry(const QString& filePath);

    QString read(const QString& name) const;
    void write(const QString& name, const QString& value);
    QString filePath() const { return m_path; }

    static QString defaultFilePath();

private:
    QString m_path;
};

} // namespace cb
