#include "rules/ApplyRules.h"

#include "rules/ReplaceAllPatterns.h"
#include "rules/RuleRecord.h"
#include "store/ClipRecord.h"
#include "store/ClipStore.h"
#include "store/SessionState.h"

#include <array>
#include <optional>

namespace cb {

namespace {

// Only a–z become A–Z; every other character keeps its case.
QString foldAscii(const QString& s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && !(s.at(i).unicode() >= 'a' && s.at(i).unicode() <= 'z'))
        ++i;
    if (i == n)
        return s;
    QString out = s;
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    for (; i < n; ++i)
        if (d[i] >= 'a' && d[i] <= 'z')
            d[i] = char16_t(d[i] - 32);
    return out;
}

// The clip's four compared fields, folded once per evaluation on first use.
class FoldedFacts {
public:
    explicit FoldedFacts(const NewClipFacts& clip) : m_clip(clip) {}
    const NewClipFacts& clip() const { return m_clip; }
    const QString& field(int f)
    {
        if (!m_folded[f]) {
            const QString* raw[] = {&m_clip.text, &m_clip.window, &m_clip.url, &m_clip.name};
            m_folded[f] = foldAscii(*raw[f]);
        }
        return *m_folded[f];
    }

private:
    const NewClipFacts& m_clip;
    std::array<std::optional<QString>, 4> m_folded;
};

int singleDigit(const QString& code)
{
    if (code.size() != 1 || code.at(0) < QLatin1Char('0') || code.at(0) > QLatin1Char('9'))
        return -1;
    return code.at(0).unicode() - '0';
}

bool holds(const QString& fieldCode, const QString& opCode, const QString& value, FoldedFacts& facts)
{
    const int f = singleDigit(fieldCode);
    if (f >= RuleField::IsText && f <= RuleField::IsDropFile)
        return ruleTypeCode(facts.clip().type) == f;
    if (f < 0 || f > RuleField::Name)
        return false;
    const int op = singleDigit(opCode);
    if (op < 0 || op > RuleOp::NotEquals)
        return false;
    const QString v = foldAscii(trimRuleValue(value));
    const QString& field = facts.field(f);
    switch (op) {
    case RuleOp::Contains:
        return !v.isEmpty() && field.contains(v);
    case RuleOp::NotContains:
        return v.isEmpty() || !field.contains(v);
    case RuleOp::Equals:
        return field == v;
    default:
        return field != v;
    }
}

bool categoryExists(const ClipStore& store, qint64 id)
{
    return store.scalar(QStringLiteral("SELECT 1 FROM CATEGORIES WHERE ROWID=?"), {id}).isValid();
}

} // namespace

int ruleTypeCode(const QString& typeName)
{
    switch (clipTypeFromName(typeName)) {
    case ClipType::Text: return RuleField::IsText;
    case ClipType::Rtf: return RuleField::IsRtf;
    case ClipType::Bitmap:
    case ClipType::Metafile: return RuleField::IsImage;
    case ClipType::DropFiles: return RuleField::IsDropFile;
    default: return 0;
    }
}

bool ruleConditionHolds(const QString& field, const QString& op, const QString& value, const NewClipFacts& clip)
{
    FoldedFacts facts(clip);
    return holds(field, op, value, facts);
}

RuleOutcome applyRules(const ClipStore& store, const NewClipFacts& clip, const SessionState& session)
{
    RuleOutcome outcome;
    outcome.categoryId = session.defaultCategoryId;
    if (!session.rulesEnabled)
        return outcome;

    const QStringList order = readRuleSeq(store);
    if (order.isEmpty())
        return outcome;
    // One statement for every name of the order.
    Query q = store.query(QStringLiteral("SELECT * FROM RULES WHERE NAME=?"), {QString()});
    if (!q.isValid())
        return outcome;
    const RuleColumns columns(q);
    FoldedFacts facts(clip);
    for (const QString& name : order) {
        if (!q.rebind({name}) || !q.next())
            continue;
        const RuleRecord rule = columns.read(q);
        // Both conditions are evaluated, whatever the logic.
        const bool c1 = holds(rule.field1, rule.op1, rule.val1, facts);
        const bool c2 = holds(rule.field2, rule.op2, rule.val2, facts);
        bool matched = false;
        if (rule.logic == QLatin1String(RuleLogic::First))
            matched = c1;
        else if (rule.logic == QLatin1String(RuleLogic::And))
            matched = c1 && c2;
        else if (rule.logic == QLatin1String(RuleLogic::Or))
            matched = c1 || c2;
        if (!matched)
            continue;

        outcome.matched = true;
        outcome.ruleName = rule.name;
        const QString folder = trimRuleValue(rule.folderName);
        if (folder.isEmpty()) {
            outcome.drop = true;
            outcome.categoryId = 0;
        } else {
            bool ok = false;
            const qint64 id = folder.toLongLong(&ok);
            // A category deleted since the rule was written would hide the
            // clip where no tree node shows it.
            outcome.categoryId = ok && categoryExists(store, id) ? id : session.defaultCategoryId;
        }
        outcome.promptComments = rule.prompt == QLatin1String("1");
        outcome.pasteWindow = rule.pasteWin;
        outcome.replaceSources = rule.repSrc;
        outcome.replaceTargets = rule.repNew;
        outcome.replacements = replacementPairs(rule.repSrc, rule.repNew);
        break;
    }
    return outcome;
}

} // namespace cb
