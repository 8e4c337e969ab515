#include "platform/ClipboardText.h"

namespace cb {

QStringList plainTextTargets()
{
    return {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("UTF8_STRING"),
            QStringLiteral("text/plain"), QStringLiteral("STRING"), QStringLiteral("TEXT")};
}

std::optional<QString> readClipboardText(Desktop& desktop)
{
    const QStringList offered = desktop.clipboardFormats();
    for (const QString& t : plainTextTargets()) {
        if (!offered.contains(t))
            continue;
        auto data = desktop.clipboardData(t);
        if (!data)
            continue;
        if (t == QLatin1String("STRING"))
            return QString::fromLatin1(*data);
        return QString::fromUtf8(*data);
    }
    return std::nullopt;
}

} // namespace cb
