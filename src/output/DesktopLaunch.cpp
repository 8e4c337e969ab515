#include "output/DesktopLaunch.h"

#include <QProcess>

namespace cb {

bool openWithDesktopHandler(const QUrl& url)
{
    if (!url.isValid())
        return false;
    // One argument, fully encoded: the address can never become an option.
    const QString address = url.toString(QUrl::FullyEncoded);
    if (address.startsWith(QLatin1Char('-')))
        return false;
    return QProcess::startDetached(QStringLiteral("xdg-open"), {address});
}

} // namespace cb
