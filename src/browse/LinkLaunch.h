#pragma once
// Which clip addresses the list may hand on to be opened. No widgets.
// (The viewer keeps its own check for addresses it is given directly.)
#include <QString>

namespace cb {

// The address to open for a clip's URL text: trimmed, and only when it is an
// http, https, ftp or mailto address. Empty: nothing to open (blank, or a
// scheme such as javascript: or file: that is never launched from the list).
QString launchableLink(const QString& text);

} // namespace cb
