#pragma once
// The targets of a change that capture may need, read the moment the change
// is noticed: the content of whichever reading path the offer leads to (and
// its fall-backs), the password hint, and the page address and HTML.
#include <QStringList>

namespace cb {

// Pure: runs on the desktop's reading thread.
QStringList captureReadPlan(const QStringList& offered);

} // namespace cb
