#pragma once
// Text replacement by regular expressions, as a rule's replace action does it:
// each pattern in turn over the result of the previous one, case-insensitive,
// "." matching line breaks. Perl-compatible patterns (PCRE2) with the engine's
// match limit, so a pattern that backtracks without end fails instead of
// freezing the program.
#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

namespace cb {

// A pattern that is not a valid regular expression, or whose matching the
// engine gave up on (match limit, invalid text).
class PatternError : public std::runtime_error {
public:
    PatternError(const QString& pattern, const QString& engineMessage);
    QString pattern() const { return m_pattern; }
    QString engineMessage() const { return m_engineMessage; }

private:
    QString m_pattern;
    QString m_engineMessage;
};

// One compiled pattern with its replacement template.
class CompiledPattern;

// A list of pattern → template pairs compiled once and applied to any number
// of texts. Template: $0…$99, $<name>, \n \r \t \a \b \e \f \v \xHH, a
// backslash before anything else gives that character; a group the pattern
// lacks inserts nothing.
class Replacements {
public:
    // Throws PatternError for the first pattern that does not compile.
    explicit Replacements(const QList<QPair<QString, QString>>& pairs);
    ~Replacements();
    Replacements(Replacements&&) noexcept;
    Replacements& operator=(Replacements&&) noexcept;

    bool isEmpty() const { return m_patterns.empty(); }
    // Throws PatternError when the engine gives up on a match.
    QString apply(const QString& text) const;

private:
    std::vector<std::unique_ptr<CompiledPattern>> m_patterns;
};

// Throws PatternError. The text is unchanged when pairs is empty.
QString replaceAllPatterns(const QString& text, const QList<QPair<QString, QString>>& pairs);

// The stored form: sources and targets as line lists (CR, LF or CR LF); the
// n-th target belongs to the n-th source, a missing one is empty. A line
// pair of an empty pattern and an empty template is no replacement.
QString replaceAllPatterns(const QString& text, const QString& sources, const QString& targets);
QList<QPair<QString, QString>> replacementPairs(const QString& sources, const QString& targets);
// The texts a rule stores: without the pairs that are no replacement (both
// empty when none remains); unchanged when there were none such.
QPair<QString, QString> storedReplacementTexts(const QString& sources, const QString& targets);

// Lines of a CR / LF / CR LF list; a last line without an end counts.
QStringList splitRuleLines(const QString& text);

} // namespace cb
