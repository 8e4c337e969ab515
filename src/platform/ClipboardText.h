#pragma once
// Plain text of the clipboard whatever name the owner gives it.
#include "platform/Desktop.h"

namespace cb {

// Targets that carry plain text, most faithful first.
QStringList plainTextTargets();
// The clipboard's plain text: UTF-8 targets first, then Latin-1 STRING.
// nullopt when no text is offered or the owner does not answer.
std::optional<QString> readClipboardText(Desktop& desktop);

} // namespace cb
