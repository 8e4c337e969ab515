#include "richtext/Rtf.h"

#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QTextDocument>

namespace cb::rtf {

bool looksLikeRtf(const QByteArray& bytes)
{
    qsizetype i = 0;
    // Some programs put white space or a UTF-8 mark before the group.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        i = 3;
    while (i < bytes.size() && i < 64 &&
           (bytes[i] == ' ' || bytes[i] == '\r' || bytes[i] == '\n' || bytes[i] == '\t'))
        ++i;
    return bytes.mid(i, 5) == "{\\rtf";
}

bool read(const QByteArray& bytes, QTextDocument* doc)
{
    if (!doc)
        return false;
    doc->clear();
    if (!looksLikeRtf(bytes))
        return false;
    readInto(bytes, doc);
    return true;
}

QByteArray write(const QTextDocument& doc)
{
    return writeDocument(doc);
}

} // namespace cb::rtf
