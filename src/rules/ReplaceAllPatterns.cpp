#include "rules/ReplaceAllPatterns.h"

#include <QRegularExpression>
#include <QStringList>

namespace cb {

namespace {

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

QString expandTemplate(const QString& tpl, const QRegularExpressionMatch& m)
{
    QString out;
    out.reserve(tpl.size());
    const qsizetype n = tpl.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = tpl.at(i);
        if (c == QLatin1Char('$') && i + 1 < n) {
            const QChar d = tpl.at(i + 1);
            if (d.isDigit() && d.unicode() < 128) {
                int group = 0;
                qsizetype j = i + 1;
                // At most two digits, and never a group number the pattern lacks
                // when one digit already names an existing group.
                while (j < n && j < i + 3 && tpl.at(j).unicode() >= '0' && tpl.at(j).unicode() <= '9') {
                    const int next = group * 10 + (tpl.at(j).unicode() - '0');
                    if (j > i + 1 && next > m.regularExpression().captureCount())
                        break;
                    group = next;
                    ++j;
                }
                out += m.captured(group);
                i = j - 1;
                continue;
            }
            if (d == QLatin1Char('<')) {
                const qsizetype close = tpl.indexOf(QLatin1Char('>'), i + 2);
                if (close > i + 2) {
                    out += m.captured(tpl.mid(i + 2, close - i - 2));
                    i = close;
                    continue;
                }
            }
            out += c;
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < n) {
            const QChar e = tpl.at(++i);
            switch (e.unicode()) {
            case 'n': out += QLatin1Char('\n'); break;
            case 'r': out += QLatin1Char('\r'); break;
            case 't': out += QLatin1Char('\t'); break;
            case 'a': out += QChar(0x07); break;
            case 'b': out += QChar(0x08); break;
            case 'e': out += QChar(0x1B); break;
            case 'f': out += QChar(0x0C); break;
            case 'v': out += QChar(0x0B); break;
            case 'x': {
                int value = 0, digits = 0;
                while (digits < 2 && i + 1 < n && hexValue(tpl.at(i + 1)) >= 0) {
                    value = value * 16 + hexValue(tpl.at(++i));
                    ++digits;
                }
                out += QChar(value);
                break;
            }
            default: out += e; break;
            }
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

QStringList splitRuleLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << text.mid(start, i - start);
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QString replaceAllPatterns(const QString& text, const QList<QPair<QString, QString>>& pairs)
{
    QString result = text;
    for (const auto& [pattern, replacement] : pairs) {
        const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption |
                                                 QRegularExpression::DotMatchesEverythingOption);
        if (!re.isValid())
            throw PatternError(QStringLiteral("Invalid regular expression \"%1\": %2")
                                   .arg(pattern, re.errorString()).toStdString());
        QString out;
        qsizetype last = 0;
        auto it = re.globalMatch(result);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            out += QStringView(result).mid(last, m.capturedStart() - last);
            out += expandTemplate(replacement, m);
            last = m.capturedEnd();
        }
        out += QStringView(result).mid(last);
        result = out;
    }
    return result;
}

QString replaceAllPatterns(const QString& text, const QString& sources, const QString& targets)
{
    const QStringList src = splitRuleLines(sources);
    const QStringList tgt = splitRuleLines(targets);
    QList<QPair<QString, QString>> pairs;
    for (qsizetype i = 0; i < src.size(); ++i)
        pairs.append({src.at(i), i < tgt.size() ? tgt.at(i) : QString()});
    return replaceAllPatterns(text, pairs);
}

} // namespace cb
