#pragma once
// Opening an address with the desktop's default handler (xdg-open), the
// system "open" of LaunchURL. Callers check the scheme first; this only
// hands the address over, never through a shell.
#include <QUrl>

namespace cb {

// False when the handler could not be started.
bool openWithDesktopHandler(const QUrl& url);

} // namespace cb
