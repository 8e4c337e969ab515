#pragma once
// Start with the desktop session: $XDG_CONFIG_HOME/autostart/cuttlebox.desktop
// whose Exec line runs this executable.
#include <QString>

namespace cb {

// Path of the autostart file under the current XDG_CONFIG_HOME.
QString autostartFilePath();

// The Exec value for a program path: quoted (with the Desktop Entry escapes)
// when the path holds a space or another reserved character.
QString desktopExecValue(const QString& executablePath);

// The file's text.
QString autostartFileText(const QString& executablePath);

// Writes the file (folder created when missing). Returns false with a message
// in *error when it cannot be written.
bool addAutostartEntry(const QString& executablePath, QString* error = nullptr);
// Removes the file when it is there.
void removeAutostartEntry();
bool hasAutostartEntry();

} // namespace cb
