#include "rules/RuleMessages.h"

#include "rules/ReplaceAllPatterns.h"

namespace cb {

QString brokenPatternMessage(const QString& ruleName, const PatternError& error)
{
    return QStringLiteral("The rule \"%1\" has a replacement pattern that cannot be used:\n%2\n%3")
        .arg(ruleName, error.pattern().left(200), error.engineMessage());
}

} // namespace cb
