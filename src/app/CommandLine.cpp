#include "app/CommandLine.h"

#include <cstring>

namespace cb {

ConsoleRequest consoleRequest(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h") || !std::strcmp(a, "-?"))
            return ConsoleRequest::Help;
        if (!std::strcmp(a, "--version") || !std::strcmp(a, "-v"))
            return ConsoleRequest::Version;
    }
    return ConsoleRequest::None;
}

std::string helpText(const char* programName)
{
    std::string name = programName && *programName ? programName : "cuttlebox";
    if (auto slash = name.rfind('/'); slash != std::string::npos)
        name = name.substr(slash + 1);
    return "Usage: " + name + " [-LOCAL] [--help] [--version]\n"
           "\n"
           "Cuttlebox keeps a history of everything copied to the clipboard.\n"
           "\n"
           "  -LOCAL      keep the database in the program's own folder\n"
           "  --help      show this help and exit\n"
           "  --version   show the version and exit\n"
           "\n"
           "Starting the program while it already runs brings its window to the front.\n"
           "Data: $XDG_DATA_HOME/Cuttlebox (default ~/.local/share/Cuttlebox)\n"
           "Settings read before the database opens: $XDG_CONFIG_HOME/Veldra/Cuttlebox.conf\n";
}

std::string versionText()
{
    return std::string("Cuttlebox ") + CB_VERSION + "\n";
}

} // namespace cb
