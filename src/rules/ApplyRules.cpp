#include "rules/ApplyRules.h"

namespace cb {

// No rule is evaluated yet: every clip goes to the default category and
// nothing else happens.
RuleOutcome applyRules(const ClipStore& /*store*/, const NewClipFacts& /*clip*/, qint64 defaultCategoryId)
{
    RuleOutcome outcome;
    outcome.categoryId = defaultCategoryId;
    return outcome;
}

} // namespace cb
