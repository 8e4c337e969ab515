// The cuttlebox executable: commands talk to the running program through its
// socket with nothing but the core toolkit loaded; everything else (the
// program, and read-only answers while it is not running) is in the program
// module, loaded here on demand.
#include "cli/CliClient.h"
#include "cli/CliOptions.h"
#include "cli/CliProtocol.h"
#include "cli/InstanceSocket.h"
#include "cli/ProgramModule.h"
#include "install/InstallLayout.h"

#include <QJsonDocument>
#include <QStringList>

#include <climits>
#include <clocale>
#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

std::string executableFolder()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    std::string p(path, size_t(n));
    return p.substr(0, p.rfind('/'));
}

// Beside the executable (build tree, portable folder), then the installed
// layout's module folder, then the build tree this was built in.
void* openProgramModule(std::string* error)
{
    QStringList folders = cb::moduleFolders(QString::fromLocal8Bit(executableFolder().c_str()));
    folders << QString::fromLocal8Bit(CB_PROGRAM_MODULE_DIR);
    std::string tried;
    for (const QString& dir : folders) {
        const std::string path = dir.toLocal8Bit().toStdString() + "/" + cb::cli::kProgramModuleName;
        if (::access(path.c_str(), R_OK) != 0)
            continue;
        if (void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
            return module;
        tried = ::dlerror();
    }
    *error = tried.empty() ? std::string(cb::cli::kProgramModuleName) + " is not installed" : tried;
    return nullptr;
}

void* programSymbol(const char* name, std::string* error)
{
    void* module = openProgramModule(error);
    if (!module)
        return nullptr;
    void* symbol = ::dlsym(module, name);
    if (!symbol)
        *error = std::string(name) + " is missing from " + cb::cli::kProgramModuleName;
    return symbol;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace cb::cli;
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const Invocation inv = parseInvocation(args);

    switch (inv.kind) {
    case Invocation::Kind::Help: {
        const QString text = inv.command ? commandHelp(*inv.command) : usageText(QString::fromLocal8Bit(argv[0]));
        std::fputs(text.toLocal8Bit().constData(), stdout);
        return Done;
    }
    case Invocation::Kind::Version:
        std::fputs("Cuttlebox " CB_VERSION "\n", stdout);
        return Done;
    case Invocation::Kind::Error:
        // One line: scripts read standard error too.
        if (inv.command)
            std::fprintf(stderr, "cuttlebox: %s (see \"cuttlebox help %s\")\n", inv.error.toLocal8Bit().constData(),
                         inv.command->name);
        else
            std::fprintf(stderr, "cuttlebox: %s (see \"cuttlebox --help\")\n", inv.error.toLocal8Bit().constData());
        return Usage;
    case Invocation::Kind::Command: {
        std::setlocale(LC_CTYPE, ""); // display widths of the columns
        const LocalAnswer local = [argc, argv](const QJsonObject& request, QString* error) -> std::optional<QJsonObject> {
            std::string why;
            auto answer = reinterpret_cast<LocalAnswerFunction>(programSymbol(kLocalAnswerSymbol, &why));
            if (!answer) {
                *error = QStringLiteral("Cuttlebox is not running, and its database cannot be read here: %1")
                             .arg(QString::fromLocal8Bit(why.c_str()));
                return std::nullopt;
            }
            const QByteArray body = QJsonDocument(request).toJson(QJsonDocument::Compact);
            QByteArray reply;
            answer(argc, argv, &body, &reply);
            return QJsonDocument::fromJson(reply).object();
        };
        return runCommand(inv, local, standardStreams(), instanceSocketPath());
    }
    case Invocation::Kind::Program:
        break;
    }
    std::string why;
    auto programMain = reinterpret_cast<ProgramMain>(programSymbol(kProgramMainSymbol, &why));
    if (!programMain) {
        std::fprintf(stderr, "cuttlebox: the program cannot be loaded: %s\n", why.c_str());
        return 1;
    }
    return programMain(argc, argv);
}
