#pragma once
// Where the rule dialogs open.
class QWidget;

namespace cb {

// Centred on the owner's window; centred on the screen when that would put
// an edge off the screen (or there is no owner).
void centreOnOwner(QWidget* dialog, QWidget* owner);
// Centred on the screen.
void centreOnScreen(QWidget* dialog);

} // namespace cb
