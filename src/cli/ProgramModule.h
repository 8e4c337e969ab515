#pragma once
// The program itself (window, store, capture...) is a module the small
// executable loads only when it is needed: to run the program, or to answer a
// read-only command from the database while the program is not running. A
// command that talks to the running program loads none of it.
#include <QByteArray>

namespace cb::cli {

inline constexpr char kProgramModuleName[] = "libcuttlebox_program.so";
inline constexpr char kProgramMainSymbol[] = "cuttlebox_program_main";
inline constexpr char kLocalAnswerSymbol[] = "cuttlebox_local_answer";

// The program's main().
using ProgramMain = int (*)(int argc, char** argv);
// A read-only request answered from the database opened read-only; the
// answer is a protocol answer (ok or an error).
using LocalAnswerFunction = void (*)(int argc, char** argv, const QByteArray* request, QByteArray* answer);

} // namespace cb::cli
