#include "capture/CapturePlan.h"

#include "capture/CaptureFormats.h"
#include "capture/SourceUrl.h"

namespace cb {

QStringList captureReadPlan(const QStringList& offered)
{
    QStringList plan;
    auto add = [&](const QString& target) {
        if (!target.isEmpty() && !plan.contains(target))
            plan.append(target);
    };
    add(firstOffered(offered, {QString::fromLatin1(kPasswordHintTarget)}));

    const CapturePath path = chooseCapturePath(offered);
    if (path == CapturePath::None)
        return plan;
    const bool textOffered = offersAny(offered, plainTextTargets());
    // Rich text without plain text may turn out to be a picture.
    const bool pictures = path == CapturePath::Bitmap || path == CapturePath::Metafile
                          || (path == CapturePath::Rtf && !textOffered);
    if (path == CapturePath::Rtf)
        add(firstOffered(offered, richTextTargets()));
    if (path == CapturePath::DropFiles || path == CapturePath::Text) {
        add(firstOffered(offered, fileListTargets()));
        add(firstOffered(offered, {QStringLiteral("text/uri-list")}));
    }
    add(firstOffered(offered, plainTextTargets()));
    if (pictures) {
        add(firstOffered(offered, metafileTargets()));
        add(bitmapTarget(offered));
    }
    // Where the copy came from.
    QString html = firstOffered(offered, {QString::fromLatin1(kHtmlFormatTarget)});
    if (html.isEmpty())
        html = firstOffered(offered, {QString::fromLatin1(kHtmlTarget)});
    add(html);
    add(firstOffered(offered, {QString::fromLatin1(kMozUrlTarget)}));
    add(firstOffered(offered, {QString::fromLatin1(kChromiumUrlTarget)}));
    return plan;
}

} // namespace cb
