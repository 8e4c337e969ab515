#pragma once
// The text caret of another program, read over the accessibility bus
// (AT-SPI): the focused object of the program's accessible tree, its caret
// offset and that character's extents on the screen. GTK and Qt programs
// answer when accessibility is on; others have no caret to read.
#include <QRect>
#include <optional>

namespace cb::x11 {

// The caret rectangle (screen coordinates) in the focused text object of
// the process pid, or nullopt: no accessibility bus, the program is not on
// it, nothing focused holds text, or it did not answer in time. Each call
// to the program is bounded by timeoutMs.
std::optional<QRect> atspiCaretRect(qint64 pid, int timeoutMs = 250);

} // namespace cb::x11
