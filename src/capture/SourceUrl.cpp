#include "capture/SourceUrl.h"

#include "richtext/TextDecoding.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

namespace cb {

namespace {

bool isTrimmable(QChar c) { return c.unicode() <= 32 || c.isSpace(); }

QString trimControls(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isTrimmable(s.at(b)))
        ++b;
    while (e > b && isTrimmable(s.at(e - 1)))
        --e;
    return s.mid(b, e - b);
}

bool looksLikeUtf16Le(const QByteArray& d)
{
    if (d.size() < 2 || d.size() % 2 != 0)
        return false;
    // ASCII-heavy UTF-16LE: most high bytes zero, low bytes not.
    const qsizetype pairs = qMin<qsizetype>(d.size() / 2, 512);
    qsizetype zeroHigh = 0, zeroLow = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        if (d[2 * i + 1] == 0)
            ++zeroHigh;
        if (d[2 * i] == 0)
            ++zeroLow;
    }
    return zeroHigh * 2 > pairs && zeroLow * 4 < pairs;
}

} // namespace

QString urlFromClipText(const QString& name)
{
    static const char* const prefixes[] = {"http://", "mailto:", "https://", "ftp://"};
    for (const char* p : prefixes) {
        if (name.startsWith(QLatin1String(p), Qt::CaseSensitive)) {
            const qsizetype space = name.indexOf(QLatin1Char(' '));
            return space < 0 ? name : name.left(space);
        }
    }
    return {};
}

QString decodeLooseText(const QByteArray& data)
{
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF") || data.startsWith("\xEF\xBB\xBF"))
        return decodeText(data);
    if (looksLikeUtf16Le(data)) {
        QStringDecoder dec(QStringDecoder::Utf16LE);
        return dec.decode(data);
    }
    return decodeText(data);
}

HtmlParts parseHtmlClip(const QByteArray& raw)
{
    HtmlParts parts;
    QByteArray data = raw;
    if (looksLikeUtf16Le(raw) || raw.startsWith("\xFF\xFE") || raw.startsWith("\xFE\xFF"))
        data = decodeLooseText(raw).toUtf8();

    qint64 offset = 0;
    const qsizetype start = data.indexOf("StartHTML");
    if (start >= 0) {
        qsizetype lf = data.indexOf('\n', start);
        const qsizetype end = lf < 0 ? data.size() : lf + 1;
        for (qsizetype i = start; i < end; ++i) {
            const char c = data[i];
            if (c >= '0' && c <= '9') {
                offset = offset * 10 + (c - '0');
                if (offset > data.size())
                    offset = data.size() + 1; // past the end; stop growing
            }
        }
    }
    if (offset <= data.size())
        parts.html = trimControls(QString::fromUtf8(data.constData() + offset, data.size() - offset));

    // The header is ASCII; look for the address in it only as bytes, so a
    // huge body is not decoded twice.
    const qsizetype src = data.indexOf("SourceURL:");
    if (src >= 0) {
        const qsizetype from = src + qsizetype(sizeof("SourceURL:") - 1);
        const qsizetype cr = data.indexOf('\r', from);
        if (cr >= 0)
            parts.url = trimControls(QString::fromUtf8(data.mid(from, cr - from)));
    }
    return parts;
}

QString addressFromSourceTarget(const QByteArray& data)
{
    QString text = decodeLooseText(data.left(64 * 1024));
    text.remove(QChar(0));
    const qsizetype nl = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (nl >= 0)
        text.truncate(nl);
    text = text.trimmed();
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return {};
    return text;
}

QString dropTrailingDotPair(const QString& url)
{
    if (url.size() > 2 && url.endsWith(QLatin1String("..")))
        return url.left(url.size() - 2);
    return url;
}

QString urlFromWindowTexts(const QList<WindowTextEntry>& entries, const QString& title,
                           const QString& lastBrowserUrl)
{
    static const char* const prefixes[] = {"http://", "ftp://", "https://", "file://"};
    QString result = lastBrowserUrl;
    QString parentTitle;
    bool collected = false;
    bool done = false;
    for (const WindowTextEntry& e : entries) {
        if (done)
            break;
        if (e.isParent) {
            if (collected)
                break;
            parentTitle = e.text;
            continue;
        }
        if (parentTitle != title)
            continue;
        collected = true;
        for (const char* p : prefixes) {
            const qsizetype at = e.text.indexOf(QLatin1String(p));
            if (at >= 0) {
                result = e.text.mid(at);
                if (!parentTitle.contains(QLatin1String("MyIE2"))) {
                    done = true;
                    break;
                }
            }
        }
    }
    return dropTrailingDotPair(result);
}

} // namespace cb
