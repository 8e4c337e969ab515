#include "viewer/WebAddress.h"

namespace cb {

std::optional<QString> applyWwwRule(const QString& typed)
{
    if (typed == QLatin1String("www."))
        return QStringLiteral("http://www.");
    return std::nullopt;
}

QUrl addressFromTyped(const QString& typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return {};
    return QUrl::fromUserInput(t);
}

bool isExternallyLaunchable(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString s = url.scheme().toLower();
    return s == QLatin1String("http") || s == QLatin1String("https") || s == QLatin1String("ftp")
        || s == QLatin1String("mailto");
}

bool isBrowsable(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString s = url.scheme().toLower();
    return s == QLatin1String("http") || s == QLatin1String("https") || s == QLatin1String("ftp");
}

QList<TextSpan> httpAddresses(const QString& line)
{
    static const QLatin1String scheme("http://");
    QList<TextSpan> out;
    qsizetype from = 0;
    while (true) {
        const qsizetype start = line.indexOf(scheme, from);
        if (start < 0)
            return out;
        qsizetype end = line.indexOf(QLatin1Char(' '), start + scheme.size());
        if (end < 0)
            end = line.size();
        out.append(TextSpan{int(start), int(end - start), line.mid(start, end - start)});
        from = end;
    }
}

std::optional<TextSpan> httpAddressAt(const QString& line, int column)
{
    for (const TextSpan& span : httpAddresses(line)) {
        if (span.contains(column))
            return span;
    }
    return std::nullopt;
}

} // namespace cb
