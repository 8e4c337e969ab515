#pragma once
// A command run from the shell: the request built from the parsed command
// line, sent to the running program (or answered from the database when the
// program is not running and the command only reads), and the answer
// printed. Needs no QCoreApplication.
#include "cli/CliOptions.h"

#include <QJsonObject>
#include <cstdio>
#include <functional>
#include <optional>

namespace cb::cli {

// Answers a read-only request without the running program; nullopt when that
// cannot be done at all (error says why).
using LocalAnswer = std::function<std::optional<QJsonObject>(const QJsonObject& request, QString* error)>;

struct ClientStreams {
    std::FILE* in = stdin;
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    bool outIsTerminal = false;
    int terminalColumns = 0; // 0: unknown
};

ClientStreams standardStreams();

// Runs a parsed command; returns the exit code.
int runCommand(const Invocation& invocation, const LocalAnswer& local, const ClientStreams& streams,
               const QString& socketPath);

// The answer printed as the command prints it; the exit code.
int printAnswer(const CommandSpec& command, const QJsonObject& answer, const Invocation& invocation,
                const ClientStreams& streams);

} // namespace cb::cli
