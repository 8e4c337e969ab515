#include "browse/LinkLaunch.h"

#include <QUrl>

namespace cb {

QString launchableLink(const QString& text)
{
    const QString address = text.trimmed();
    if (address.isEmpty())
        return {};
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return url.path().isEmpty() ? QString() : address;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp"))
        return url.host().isEmpty() ? QString() : address;
    return {};
}

} // namespace cb
