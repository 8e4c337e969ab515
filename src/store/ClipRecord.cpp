#include "store/ClipRecord.h"

namespace cb {

QString clipTypeName(ClipType type)
{
    switch (type) {
    case ClipType::Text: return QStringLiteral("Text");
    case ClipType::Rtf: return QStringLiteral("RTF");
    case ClipType::Bitmap: return QStringLiteral("Bitmap");
    case ClipType::Metafile: return QStringLiteral("Metafile");
    case ClipType::DropFiles: return QStringLiteral("Drop Files");
    case ClipType::Unknown: break;
    }
    return QString();
}

ClipType clipTypeFromName(const QString& name)
{
    // Stored names are compared exactly, as written.
    for (ClipType t : {ClipType::Text, ClipType::Rtf, ClipType::Bitmap, ClipType::Metafile, ClipType::DropFiles}) {
        if (name == clipTypeName(t))
            return t;
    }
    return ClipType::Unknown;
}

} // namespace cb
