#include "capture/OversizedCopy.h"

#include "capture/CaptureLimits.h"

#include <QLocale>

namespace cb {

namespace {

// The program speaks English: its numbers are grouped the English way.
QString number(qint64 n)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(n);
}

} // namespace

QString oversizeReason(Oversize what)
{
    using namespace capturelimits;
    switch (what) {
    case Oversize::Text:
        return QStringLiteral("the text has more than %1 characters").arg(number(kMaxTextChars));
    case Oversize::RichText:
        return QStringLiteral("the rich text has more than %1 characters").arg(number(kMaxTextChars));
    case Oversize::RichTextBytes:
        return QStringLiteral("the rich text is larger than %1 MB").arg(kMaxRtfBytes >> 20);
    case Oversize::FileCount:
        return QStringLiteral("the file list names more than %1 files").arg(number(kMaxFilePaths));
    case Oversize::FileListText:
        return QStringLiteral("the file list has more than %1 characters").arg(number(kMaxTextChars));
    case Oversize::Picture:
        return QStringLiteral("the picture has more than %1 pixels").arg(number(kMaxImagePixels));
    case Oversize::Bytes:
        return QStringLiteral("it is larger than %1 MB").arg(kMaxFormatBytes >> 20);
    }
    return {};
}

QString fixedCaptureLimitsText()
{
    using namespace capturelimits;
    return QStringLiteral("Never stored, whatever is set above: text of more than %1 characters, lists of more "
                          "than %2 files, pictures of more than %3 pixels, and copies larger than %4 MB.")
        .arg(number(kMaxTextChars), number(kMaxFilePaths), number(kMaxImagePixels))
        .arg(kMaxFormatBytes >> 20);
}

} // namespace cb
