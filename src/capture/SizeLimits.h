#pragma once
// The user's size limits on new clips (Options: IgnoreText/TextSize,
// IgnoreImage/ImageSize). A clip exactly at the limit is kept.
#include "store/ClipRecord.h"
#include "store/Preferences.h"

namespace cb {

inline bool exceedsSizeLimit(ClipType kind, qint64 size, const Preferences& prefs)
{
    if (isTextLike(kind))
        return prefs.ignoreText && size > prefs.textSize;
    if (isPicture(kind))
        return prefs.ignoreImage && size > prefs.imageSize;
    return false;
}

} // namespace cb
