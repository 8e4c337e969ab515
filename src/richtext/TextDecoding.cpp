#include "richtext/TextDecoding.h"

#include "richtext/CodePages.h"

namespace cb {

namespace {

// Strict UTF-8: no overlongs, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n)
            return false;
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += len;
    }
    return true;
}

QString decodeUtf16(const char* data, qsizetype size, bool bigEndian)
{
    const qsizetype n = size / 2;
    QString out(n, Qt::Uninitialized);
    QChar* d = out.data();
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    for (qsizetype i = 0; i < n; ++i) {
        d[i] = QChar(bigEndian ? char16_t((p[2 * i] << 8) | p[2 * i + 1])
                               : char16_t((p[2 * i + 1] << 8) | p[2 * i]));
    }
    return out;
}

} // namespace

QString decodeText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE"))
        return decodeUtf16(bytes.constData() + 2, bytes.size() - 2, false);
    if (bytes.startsWith("\xFE\xFF"))
        return decodeUtf16(bytes.constData() + 2, bytes.size() - 2, true);
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return codepage::decodeCp1252(bytes.constData(), bytes.size());
}

QString decodeCodePage(const QByteArray& bytes, int codePage)
{
    return codepage::decode(bytes.constData(), bytes.size(), codePage);
}

QByteArray encodeText(const QString& text)
{
    return text.toUtf8();
}

} // namespace cb
