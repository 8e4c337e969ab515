#include "rules/ReplaceAllPatterns.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QStringList>

namespace cb {

namespace {

QString pcreMessage(int code)
{
    PCRE2_UCHAR buffer[256];
    const int n = pcre2_get_error_message(code, buffer, sizeof buffer / sizeof buffer[0]);
    if (n < 0)
        return QStringLiteral("error %1").arg(code);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), n);
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

bool isAsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// The JIT's own stack grows on demand up to this size; deeper patterns fail
// with an error instead of overflowing.
constexpr PCRE2_SIZE kJitStackMax = 4 * 1024 * 1024;

} // namespace

PatternError::PatternError(const QString& pattern, const QString& engineMessage)
    : std::runtime_error(QStringLiteral("Invalid regular expression \"%1\": %2")
                             .arg(pattern.size() > 200 ? pattern.left(200) + QStringLiteral("...") : pattern,
                                  engineMessage)
                             .toStdString()),
      m_pattern(pattern), m_engineMessage(engineMessage)
{
}

class CompiledPattern {
public:
    CompiledPattern(const QString& pattern, const QString& tpl) : m_pattern(pattern), m_template(tpl)
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                               PCRE2_UTF | PCRE2_CASELESS | PCRE2_DOTALL, &error, &offset, nullptr);
        if (!m_code)
            throw PatternError(pattern, QStringLiteral("%1 at offset %2").arg(pcreMessage(error)).arg(offset));
        m_jit = pcre2_jit_compile(m_code, PCRE2_JIT_COMPLETE) == 0;
        if (m_jit) {
            m_jitStack = pcre2_jit_stack_create(32 * 1024, kJitStackMax, nullptr);
            m_context = pcre2_match_context_create(nullptr);
            if (m_jitStack && m_context)
                pcre2_jit_stack_assign(m_context, nullptr, m_jitStack);
        }
        uint32_t count = 0;
        pcre2_pattern_info(m_code, PCRE2_INFO_CAPTURECOUNT, &count);
        m_groups = int(count);
        m_data = pcre2_match_data_create_from_pattern(m_code, nullptr);
    }
    ~CompiledPattern()
    {
        pcre2_match_data_free(m_data);
        pcre2_match_context_free(m_context);
        pcre2_jit_stack_free(m_jitStack);
        pcre2_code_free(m_code);
    }
    CompiledPattern(const CompiledPattern&) = delete;
    CompiledPattern& operator=(const CompiledPattern&) = delete;

    // Every match, left to right without overlapping; after an empty match
    // the next one may not be empty at the same place (Perl's rule).
    QString apply(const QString& subject) const
    {
        const auto* s = reinterpret_cast<PCRE2_SPTR>(subject.utf16());
        const PCRE2_SIZE length = PCRE2_SIZE(subject.size());
        QString out;
        PCRE2_SIZE copied = 0;
        PCRE2_SIZE start = 0;
        bool lastWasEmpty = false;
        bool any = false;
        // The text is checked for valid UTF-16 once, not on every match.
        uint32_t checked = 0;
        for (;;) {
            uint32_t options = checked | (lastWasEmpty ? (PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED) : 0);
            int rc = pcre2_match(m_code, s, length, start, options, m_data, m_context);
            checked = PCRE2_NO_UTF_CHECK;
            if (rc == PCRE2_ERROR_NOMATCH && lastWasEmpty) {
                // Nothing non-empty here: go on one character later.
                if (start >= length)
                    break;
                ++start;
                if (start < length && QChar::isLowSurrogate(subject.at(qsizetype(start)).unicode()) &&
                    QChar::isHighSurrogate(subject.at(qsizetype(start - 1)).unicode()))
                    ++start;
                lastWasEmpty = false;
                rc = pcre2_match(m_code, s, length, start, checked, m_data, m_context);
            }
            if (rc == PCRE2_ERROR_NOMATCH)
                break;
            if (rc < 0)
                throw PatternError(m_pattern, pcreMessage(rc));
            const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(m_data);
            if (!any) {
                out.reserve(subject.size());
                any = true;
            }
            out += QStringView(subject).mid(qsizetype(copied), qsizetype(ov[0] - copied));
            expand(out, subject, ov, rc);
            copied = ov[1];
            lastWasEmpty = ov[0] == ov[1];
            start = ov[1];
            if (lastWasEmpty && start >= length)
                break;
        }
        if (!any)
            return subject;
        out += QStringView(subject).mid(qsizetype(copied));
        return out;
    }

private:
    QStringView group(const QString& subject, const PCRE2_SIZE* ov, int pairs, int n) const
    {
        if (n < 0 || n > m_groups || n >= pairs || ov[2 * n] == PCRE2_UNSET)
            return {};
        return QStringView(subject).mid(qsizetype(ov[2 * n]), qsizetype(ov[2 * n + 1] - ov[2 * n]));
    }

    void expand(QString& out, const QString& subject, const PCRE2_SIZE* ov, int pairs) const
    {
        const QString& tpl = m_template;
        const qsizetype n = tpl.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = tpl.at(i);
            if (c == QLatin1Char('$') && i + 1 < n) {
                const QChar d = tpl.at(i + 1);
                if (isAsciiDigit(d)) {
                    // One or two digits: the longer number when that group
                    // exists, else the one-digit group and the second digit as
                    // text; a group the pattern lacks inserts nothing.
                    const int one = d.unicode() - '0';
                    qsizetype used = 1;
                    int number = one;
                    if (i + 2 < n && isAsciiDigit(tpl.at(i + 2))) {
                        const int two = one * 10 + (tpl.at(i + 2).unicode() - '0');
                        if (two <= m_groups || one > m_groups) {
                            number = two;
                            used = 2;
                        }
                    }
                    out += group(subject, ov, pairs, number);
                    i += used;
                    continue;
                }
                if (d == QLatin1Char('<')) {
                    const qsizetype close = tpl.indexOf(QLatin1Char('>'), i + 2);
                    if (close > i + 2) {
                        const QString name = tpl.mid(i + 2, close - i - 2);
                        const int number = pcre2_substring_number_from_name(
                            m_code, reinterpret_cast<PCRE2_SPTR>(name.utf16()));
                        out += group(subject, ov, pairs, number);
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
    }

    QString m_pattern;
    QString m_template;
    pcre2_code* m_code = nullptr;
    pcre2_match_data* m_data = nullptr;
    pcre2_match_context* m_context = nullptr;
    pcre2_jit_stack* m_jitStack = nullptr;
    bool m_jit = false;
    int m_groups = 0;
};

Replacements::Replacements(const QList<QPair<QString, QString>>& pairs)
{
    m_patterns.reserve(size_t(pairs.size()));
    for (const auto& [pattern, tpl] : pairs)
        m_patterns.push_back(std::make_unique<CompiledPattern>(pattern, tpl));
}

Replacements::~Replacements() = default;
Replacements::Replacements(Replacements&&) noexcept = default;
Replacements& Replacements::operator=(Replacements&&) noexcept = default;

QString Replacements::apply(const QString& text) const
{
    QString result = text;
    for (const auto& p : m_patterns)
        result = p->apply(result);
    return result;
}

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

QList<QPair<QString, QString>> replacementPairs(const QString& sources, const QString& targets)
{
    const QStringList src = splitRuleLines(sources);
    const QStringList tgt = splitRuleLines(targets);
    QList<QPair<QString, QString>> pairs;
    pairs.reserve(src.size());
    for (qsizetype i = 0; i < src.size(); ++i) {
        const QString target = i < tgt.size() ? tgt.at(i) : QString();
        // Nothing replaced by nothing changes no text: no replacement at all,
        // so the clip is not rewritten as plain text for it.
        if (src.at(i).isEmpty() && target.isEmpty())
            continue;
        pairs.append({src.at(i), target});
    }
    return pairs;
}

QPair<QString, QString> storedReplacementTexts(const QString& sources, const QString& targets)
{
    const QList<QPair<QString, QString>> pairs = replacementPairs(sources, targets);
    if (pairs.isEmpty())
        return {};
    if (pairs.size() == splitRuleLines(sources).size())
        return {sources, targets}; // nothing left out: kept as typed
    QString src, tgt;
    for (const auto& [pattern, target] : pairs) {
        src += pattern + QLatin1Char('\r');
        tgt += target + QLatin1Char('\r');
    }
    return {src, tgt};
}

QString replaceAllPatterns(const QString& text, const QList<QPair<QString, QString>>& pairs)
{
    if (pairs.isEmpty())
        return text;
    return Replacements(pairs).apply(text);
}

QString replaceAllPatterns(const QString& text, const QString& sources, const QString& targets)
{
    return replaceAllPatterns(text, replacementPairs(sources, targets));
}

} // namespace cb
