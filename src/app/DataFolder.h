#pragma once
// Chooses the folder that holds the database and the program's data files.
#include <QString>
#include <stdexcept>

namespace cb {

class ShellRegistry;

// A data folder that cannot be created or written; the text names the folder.
class DataFolderError : public std::runtime_error {
public:
    explicit DataFolderError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

struct DataFolderInputs {
    QString programFolder; // folder of the executable, no trailing "/"
    QString commandLine;   // the whole command line as one text
    QString defaultBase;   // $XDG_DATA_HOME; empty when there is none
};

// The inputs of this process: the executable's folder, its arguments joined
// by spaces, and the user's data location.
DataFolderInputs currentDataFolderInputs();

// Rules, first match wins: a database beside the executable; "-LOCAL" anywhere
// in the command line (case-sensitive); DataDir when it names an existing
// folder; else defaultBase + "/Cuttlebox" (created with mode 0700) written back
// to DataDir. Throws DataFolderError when the chosen folder cannot be created
// or written.
QString locateDataFolder(const DataFolderInputs& in, ShellRegistry& registry);

// The same rules for a reader that must change nothing (the command line
// while the program is not running): no folder is created and DataDir is
// not written.
QString existingDataFolder(const DataFolderInputs& in, const ShellRegistry& registry);

// Throws DataFolderError unless folder is an existing, writable folder.
void checkDataFolderUsable(const QString& folder);

} // namespace cb
