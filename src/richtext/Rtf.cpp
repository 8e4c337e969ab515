#include "richtext/Rtf.h"

#include "richtext/TextDecoding.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace cb::rtf {

bool looksLikeRtf(const QByteArray& bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\r' || bytes[i] == '\n' || bytes[i] == '\t'))
        ++i;
    return bytes.mid(i, 5) == "{\\rtf";
}

bool read(const QByteArray& bytes, QTextDocument* doc)
{
    doc->clear();
    if (!looksLikeRtf(bytes))
        return false;
    QTextCursor cur(doc);
    QTextCharFormat fmt;
    QString run;
    int depth = 0, skipDepth = -1;
    QList<QTextCharFormat> stack;
    const qsizetype n = bytes.size();
    auto flush = [&] { if (!run.isEmpty()) { cur.insertText(run, fmt); run.clear(); } };
    for (qsizetype i = 0; i < n;) {
        const char c = bytes[i];
        if (c == '{') { stack.append(fmt); ++depth; ++i; continue; }
        if (c == '}') {
            if (skipDepth == depth) skipDepth = -1;
            flush();
            if (!stack.isEmpty()) fmt = stack.takeLast();
            --depth; ++i; continue;
        }
        if (c == '\r' || c == '\n') { ++i; continue; }
        if (c != '\\') { if (skipDepth < 0) run += QChar(uchar(c)); ++i; continue; }
        ++i;
        if (i >= n) break;
        const char d = bytes[i];
        if (d == '\\' || d == '{' || d == '}') { if (skipDepth < 0) run += QChar(d); ++i; continue; }
        if (d == '*') { if (skipDepth < 0) skipDepth = depth; ++i; continue; }
        if (d == '\'') {
            const QByteArray hex = bytes.mid(i + 1, 2);
            i += 3;
            if (skipDepth < 0) run += decodeCodePage(QByteArray::fromHex(hex), 1252);
            continue;
        }
        if (!((d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z'))) { ++i; continue; }
        qsizetype s = i;
        while (i < n && ((bytes[i] >= 'a' && bytes[i] <= 'z') || (bytes[i] >= 'A' && bytes[i] <= 'Z'))) ++i;
        const QByteArray word = bytes.mid(s, i - s);
        bool hasNum = false; int num = 0;
        qsizetype ns = i;
        if (i < n && (bytes[i] == '-' || (bytes[i] >= '0' && bytes[i] <= '9'))) {
            ++i;
            while (i < n && bytes[i] >= '0' && bytes[i] <= '9' && i - ns < 10) ++i;
            num = bytes.mid(ns, i - ns).toInt(&hasNum);
        }
        if (i < n && bytes[i] == ' ') ++i;
        if (skipDepth >= 0) continue;
        if (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info" || word == "pict")
            skipDepth = depth;
        else if (word == "par") { flush(); cur.insertBlock(); }
        else if (word == "line") run += QChar::LineSeparator;
        else if (word == "tab") run += QChar('\t');
        else if (word == "b") { flush(); fmt.setFontWeight(hasNum && num == 0 ? QFont::Normal : QFont::Bold); }
        else if (word == "i") { flush(); fmt.setFontItalic(!(hasNum && num == 0)); }
        else if (word == "ul") { flush(); fmt.setFontUnderline(!(hasNum && num == 0)); }
        else if (word == "ulnone") { flush(); fmt.setFontUnderline(false); }
        else if (word == "u" && hasNum) { run += QChar(char16_t(num < 0 ? num + 65536 : num)); if (i < n && bytes[i] == '?') ++i; }
    }
    flush();
    return true;
}

QByteArray write(const QTextDocument& doc)
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n";
    bool first = true;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (!first) out += "\\par\n";
        first = false;
        const QString t = b.text();
        for (QChar ch : t) {
            const char16_t u = ch.unicode();
            if (u == '\\' || u == '{' || u == '}') { out += '\\'; out += char(u); }
            else if (u == '\t') out += "\\tab ";
            else if (u == 0x2028) out += "\\line ";
            else if (u >= 0x20 && u < 0x80) out += char(u);
            else out += "\\u" + QByteArray::number(int(int16_t(u))) + "?";
        }
    }
    out += "}";
    return out;
}

} // namespace cb::rtf
