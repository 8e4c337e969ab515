#pragma once
// Why a copy is too large to become a clip, in the words the user is shown,
// and the fixed limits as the Options dialog states them.
#include <QString>

namespace cb {

enum class Oversize {
    Text,          // plain text over the character limit
    RichText,      // rich text whose plain text is over it
    RichTextBytes, // rich text too long to parse, with no plain text beside it
    FileCount,     // a file list naming more files than the limit
    FileListText,  // a file list whose text is over the character limit
    Picture,       // a picture of more pixels than the limit
    Bytes,         // one format of more bytes than is taken at all
};

QString oversizeReason(Oversize what);
// One sentence naming every fixed limit.
QString fixedCaptureLimitsText();

} // namespace cb
