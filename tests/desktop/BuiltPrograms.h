#pragma once

#include <QString>

// Programs built beside the desktop tests, by absolute path. The paths are
// given to BuiltPrograms.cpp alone: in every test file's flags they would
// defeat the compiler cache between checkouts.
namespace cb::test {

QString mainAppProgram();
QString targetAppProgram();
QString offerAppProgram();
QString burstOwnerProgram();
QString wlCopierProgram();

} // namespace cb::test
