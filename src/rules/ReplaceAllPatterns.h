#pragma once
// Text replacement by regular expressions, as a rule's replace action does it:
// each pattern in turn over the result of the previous one, case-insensitive,
// "." matching line breaks.
#include <QList>
#include <QPair>
#include <QString>
#include <stdexcept>

namespace cb {

// A pattern that is not a valid regular expression.
class PatternError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// pairs: pattern → replacement template ($0…$99, $<name>, \n \r \t \a \b \e
// \f \v \xHH, backslash before anything else gives that character).
// Throws PatternError. The text is unchanged when pairs is empty.
QString replaceAllPatterns(const QString& text, const QList<QPair<QString, QString>>& pairs);

// The stored form: sources and targets as line lists (CR, LF or CR LF); the
// n-th target belongs to the n-th source, a missing one is empty.
QString replaceAllPatterns(const QString& text, const QString& sources, const QString& targets);

// Lines of a CR / LF / CR LF list; a last line without an end counts.
QStringList splitRuleLines(const QString& text);

} // namespace cb
