#include "capture/ClipNaming.h"

#include "store/SessionState.h"

namespace cb {

QString leftCharacters(const QString& text, int count)
{
    if (count <= 0)
        return {};
    if (text.size() <= count)
        return text;
    qsizetype n = count;
    if (text.at(n - 1).isHighSurrogate() && text.at(n).isLowSurrogate())
        --n;
    return text.left(n);
}

QString printableName(const QString& text, int count)
{
    QString out = leftCharacters(text, count);
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        const bool control = u < 32 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
        if (control || c.isSurrogate())
            out[i] = QLatin1Char(' ');
    }
    return out;
}

QString captureClipName(ClipType kind, const QString& nameSource, QSize pictureSize)
{
    switch (kind) {
    case ClipType::Text:
    case ClipType::Rtf:
        return leftCharacters(nameSource, kClipNameLength);
    case ClipType::DropFiles:
        return printableName(nameSource, kClipNameLength);
    case ClipType::Bitmap:
    case ClipType::Metafile:
        return QStringLiteral("Image %1 x %2").arg(pictureSize.width()).arg(pictureSize.height());
    case ClipType::Unknown:
        break;
    }
    return leftCharacters(nameSource, kClipNameLength);
}

bool isRepeatedText(SessionState& session, const QString& text)
{
    if (text == session.lastClipboardText)
        return true;
    session.lastClipboardText = text;
    return false;
}

} // namespace cb
