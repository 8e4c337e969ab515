#pragma once
// One RULES row, the rule order (setting RuleSeq) and the row operations the
// dialogs and the evaluation share. Every value reaches SQLite bound.
#include <QString>
#include <QStringList>
#include <optional>

namespace cb {

class ClipStore;
class Query;

// Codes as stored: fields "0".."7", operations "0".."3", "-" for none.
namespace RuleField {
inline constexpr int Text = 0, Window = 1, Url = 2, Name = 3, IsText = 4, IsRtf = 5, IsImage = 6,
                     IsDropFile = 7;
} // namespace RuleField
namespace RuleOp {
inline constexpr int Contains = 0, NotContains = 1, Equals = 2, NotEquals = 3;
} // namespace RuleOp
namespace RuleLogic {
inline constexpr char First[] = "0", And[] = "1", Or[] = "2";
} // namespace RuleLogic

struct RuleRecord {
    QString name;
    QString field1, op1, val1;
    QString field2, op2, val2;
    QString logic;
    QString folderName; // category ROWID as text; empty: ignore the clip
    QString prompt;     // "1" / "0"
    QString pasteWin;
    QString repSrc;
    QString repNew;
};

// The row of this name (exact, case included), or nullopt.
std::optional<RuleRecord> readRule(const ClipStore& store, const QString& name);
// Reads records from the rows of a "SELECT * FROM RULES" cursor: columns
// found by name once, any case; a missing one reads as "".
class RuleColumns {
public:
    explicit RuleColumns(const Query& q);
    RuleRecord read(const Query& q) const;

private:
    int m_index[13];
};

// INSERT INTO RULES (Name): throws SqlError when the name exists.
void insertRuleName(ClipStore& store, const QString& name);
// Writes every column of rule into the row named oldName (a rename when
// rule.name differs). Throws SqlError (the constraint error on a name taken).
void updateRule(ClipStore& store, const QString& oldName, const RuleRecord& rule);
void deleteRule(ClipStore& store, const QString& name);

// RuleSeq: names in evaluation order, one per line.
QStringList readRuleSeq(const ClipStore& store);
// Each name followed by CR LF. Throws SqlError.
void writeRuleSeq(ClipStore& store, const QStringList& names);

// Leading and trailing white space and control characters removed.
QString trimRuleValue(const QString& value);
// The type test field codes "4".."7".
bool isTypeField(const QString& code);
// The comparing field codes "0".."3".
bool isCompareField(const QString& code);

} // namespace cb
