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

// A folder the rules chose that cannot hold the data, and why.
struct UnusableDataFolder {
    QString folder;
    QString reason; // the system's words, e.g. "Permission denied"
};

// Rules, first match wins: a database beside the executable; "-LOCAL" anywhere
// in the command line (case-sensitive); DataDir when it names an existing
// folder; else defaultBase + "/Cuttlebox" (created with mode 0700) written back
// to DataDir. A folder of the first three rules that cannot be written gives
// way to the default folder for this run (DataDir keeps naming it) and is
// reported in unusable. Throws DataFolderError when the default folder cannot
// be created or written either.
QString locateDataFolder(const DataFolderInputs& in, ShellRegistry& registry,
                         UnusableDataFolder* unusable = nullptr);

// What the user is told when the data went to another folder than chosen.
QString unusableDataFolderText(const UnusableDataFolder& unusable, const QString& used);

// The same rules for a reader that must change nothing (the command line
// while the program is not running): no folder is created and DataDir is
// not written.
QString existingDataFolder(const DataFolderInputs& in, const ShellRegistry& registry);

// Why folder cannot hold the data (empty when it can): it must be an
// existing folder in which a file can be created.
QString dataFolderProblem(const QString& folder);
// Throws DataFolderError unless folder is an existing, writable folder.
void checkDataFolderUsable(const QString& folder);

} // namespace cb
