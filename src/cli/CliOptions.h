#pragma once
// The one table of the command line: every command, its arguments and
// options, with their help. The parser, --help, the man page and the bash
// completion are all made from it, so they cannot drift apart.
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <vector>

namespace cb::cli {

struct OptionSpec {
    const char* name;              // long name, without "--"; also the request's key
    char shortName;                // 0: none
    const char* valueName;         // nullptr: a switch
    const char* help;
    const char* choices = nullptr; // space-separated allowed values
    bool number = false;           // a whole number >= 0
    bool clientOnly = false;       // how the client prints; not sent
    bool required = false;
};

enum class Arity { None, One, Optional, Many };

struct ArgSpec {
    const char* key = nullptr;     // the request's key ("id", "ids", "text")
    const char* display = nullptr; // "ID", "ID...", "TEXT"
    Arity arity = Arity::None;
    bool clipIds = false;          // positive whole numbers
};

struct CommandSpec {
    const char* name;
    const char* summary;     // one line
    const char* description; // a paragraph for the man page and "help NAME"
    ArgSpec arg;
    std::vector<OptionSpec> options;
    // Answered from the database, opened read-only, when the program is not
    // running.
    bool readOnly = false;
    const char* alias = nullptr; // another name of the same command
};

const std::vector<CommandSpec>& commandTable();
// By name or alias; null when unknown.
const CommandSpec* findCommand(const QString& name);

// The options of the program itself (before or without a command).
struct GlobalOption {
    const char* spelling; // "--help", "-LOCAL", "--command NAME"
    const char* help;
};
const std::vector<GlobalOption>& globalOptions();

struct Invocation {
    enum class Kind {
        Program, // start the program (or wake the running one)
        Help,
        Version,
        Command,
        Error    // a usage error; error says what
    };
    Kind kind = Kind::Program;
    const CommandSpec* command = nullptr; // Command; or Help about one command
    QJsonObject args;                     // the request's arguments
    bool json = false;
    QString outputFile;
    bool readStdin = false;               // add: the content comes from standard input
    QString error;
};

// args: the command line without the program's name.
Invocation parseInvocation(const QStringList& args);

QString usageText(const QString& programName);
QString commandHelp(const CommandSpec& command);
// "cuttlebox list [--category NAME|ID] ..."
QString commandSynopsis(const CommandSpec& command);
// "-o, --output FILE"
QString optionSpelling(const OptionSpec& option);
// troff (man 7) source of cuttlebox(1).
QString manPage(const QString& date);
// A bash completion script for the program.
QString bashCompletion();

} // namespace cb::cli
