#pragma once
// Texts the rules show: the refusals of the rule dialogs and the report of a
// replacement pattern the engine cannot use.
#include <QString>

namespace cb {

class PatternError;

inline constexpr char kRulesTitle[] = "Cuttlebox";
// The comments prompt of a rule: caption and label.
inline constexpr char kCommentsTitle[] = "Cuttlebox Comments";
inline constexpr char kCommentsLabel[] = "This clip matches a rule with an action to prompt for comments";
inline constexpr char kMsgRuleName[] = "Please enter a name to identify this rule.";
inline constexpr char kMsgField[] = "Please select a field.";
inline constexpr char kMsgOperation[] = "Please select an operation.";
inline constexpr char kMsgField2[] = "Please select a second field.";
inline constexpr char kMsgOperation2[] = "Please select a second operation.";
inline constexpr char kMsgFolder[] = "Please select a folder for the transfer.";
inline constexpr char kMsgRuleExists[] = "Error: A rule with that name may already exist.";
// Added to the pattern report when a captured clip was stored as it came.
inline constexpr char kStoredUnreplaced[] = "The clip was stored without replacements.";

// Names the rule, the pattern and the engine's error.
QString brokenPatternMessage(const QString& ruleName, const PatternError& error);

} // namespace cb
