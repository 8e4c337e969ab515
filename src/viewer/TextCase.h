#pragma once
// The editor's four case commands. Only the ASCII letters change; every other
// character stays as it is.
#include <QString>

namespace cb {

enum class CaseChange { Upper, Lower, Mixed, Toggle };

QString changeCase(const QString& text, CaseChange change);

} // namespace cb
