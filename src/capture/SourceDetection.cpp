#include "capture/SourceDetection.h"

#include "capture/CaptureFormats.h"
#include "capture/CaptureLimits.h"
#include "capture/SourceUrl.h"

namespace cb {

SourceInfo detectSourceUrl(Desktop& desktop, const QStringList& offered, const QString& window,
                           const SourceContext& context)
{
    return detectSourceUrl([&desktop](const QString& t) { return desktop.clipboardData(t); }, offered,
                           window, context);
}

SourceInfo detectSourceUrl(const TargetReader& read, const QStringList& offered, const QString& window,
                           const SourceContext& context)
{
    SourceInfo info;

    QString htmlTarget = firstOffered(offered, {QString::fromLatin1(kHtmlFormatTarget)});
    if (htmlTarget.isEmpty())
        htmlTarget = firstOffered(offered, {QString::fromLatin1(kHtmlTarget)});
    if (!htmlTarget.isEmpty()) {
        const std::optional<QByteArray> data = read(htmlTarget);
        if (data && data->size() <= capturelimits::kMaxHtmlBytes) {
            const HtmlParts parts = parseHtmlClip(*data);
            info.html = parts.html;
            info.url = parts.url;
        }
    }

    // The browsers of this desktop name the page in a target of their own;
    // it is better evidence than a header line.
    for (const char* target : {kMozUrlTarget, kChromiumUrlTarget}) {
        const QString t = firstOffered(offered, {QString::fromLatin1(target)});
        if (t.isEmpty())
            continue;
        const std::optional<QByteArray> data = read(t);
        if (!data)
            continue;
        const QString address = addressFromSourceTarget(*data);
        if (!address.isEmpty()) {
            info.url = address;
            break;
        }
    }

    if (info.url.isEmpty() && !context.altIE.isEmpty() && window.contains(context.altIE))
        info.url = context.lastBrowserUrl;
    if (info.url.isEmpty() && context.fromOwnWebTab)
        info.url = context.ownWebUrl;
    return info;
}

} // namespace cb
