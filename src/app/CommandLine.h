#pragma once
// What the command line asks for before any window exists.
#include <string>

namespace cb {

enum class ConsoleRequest { None, Help, Version, Unknown };

// Looks at argv for --help/-h/--version/-v. Anything else (including
// "-LOCAL") is left to the program.
ConsoleRequest consoleRequest(int argc, char** argv);
std::string helpText(const char* programName);
std::string versionText();

} // namespace cb
