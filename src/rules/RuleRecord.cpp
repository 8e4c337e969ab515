#include "rules/RuleRecord.h"

#include "rules/ReplaceAllPatterns.h"
#include "store/ClipStore.h"
#include "store/SettingsTable.h"

namespace cb {

namespace {

const QString kRuleSeq = QStringLiteral("RuleSeq");

const char* const kColumns[13] = {"Name", "Field1", "Op1", "Val1", "Field2", "Op2", "Val2",
                                  "Logic", "FolderName", "Prompt", "PasteWin", "RepSrc", "RepNew"};

} // namespace

RuleColumns::RuleColumns(const Query& q)
{
    for (int i = 0; i < 13; ++i)
        m_index[i] = q.columnIndex(QString::fromLatin1(kColumns[i]));
}

RuleRecord RuleColumns::read(const Query& q) const
{
    auto at = [&](int i) { return m_index[i] < 0 ? QString() : q.text(m_index[i]); };
    RuleRecord r;
    r.name = at(0);
    r.field1 = at(1);
    r.op1 = at(2);
    r.val1 = at(3);
    r.field2 = at(4);
    r.op2 = at(5);
    r.val2 = at(6);
    r.logic = at(7);
    r.folderName = at(8);
    r.prompt = at(9);
    r.pasteWin = at(10);
    r.repSrc = at(11);
    r.repNew = at(12);
    return r;
}

std::optional<RuleRecord> readRule(const ClipStore& store, const QString& name)
{
    Query q = store.query(QStringLiteral("SELECT * FROM RULES WHERE NAME=?"), {name});
    if (!q.next())
        return std::nullopt;
    return RuleColumns(q).read(q);
}

void insertRuleName(ClipStore& store, const QString& name)
{
    store.exec(QStringLiteral("INSERT INTO RULES (Name) VALUES (?)"), {name});
}

void updateRule(ClipStore& store, const QString& oldName, const RuleRecord& r)
{
    store.exec(QStringLiteral("UPDATE RULES SET Name=?,Field1=?,Op1=?,Val1=?,Field2=?,Op2=?,Val2=?,Logic=?,"
                              "FolderName=?,Prompt=?,PasteWin=?,RepSrc=?,RepNew=? WHERE NAME=?"),
               {r.name, r.field1, r.op1, r.val1, r.field2, r.op2, r.val2, r.logic, r.folderName, r.prompt,
                r.pasteWin, r.repSrc, r.repNew, oldName});
}

void deleteRule(ClipStore& store, const QString& name)
{
    store.exec(QStringLiteral("DELETE FROM RULES WHERE NAME=?"), {name});
}

QStringList readRuleSeq(const ClipStore& store)
{
    return splitRuleLines(readSetting(store, kRuleSeq));
}

void writeRuleSeq(ClipStore& store, const QStringList& names)
{
    QString text;
    for (const QString& n : names)
        text += n + QLatin1String("\r\n");
    writeSetting(store, kRuleSeq, text);
}

QString trimRuleValue(const QString& value)
{
    qsizetype b = 0, e = value.size();
    while (b < e && value.at(b).unicode() <= 32)
        ++b;
    while (e > b && value.at(e - 1).unicode() <= 32)
        --e;
    return (b == 0 && e == value.size()) ? value : value.mid(b, e - b);
}

bool isTypeField(const QString& code)
{
    return code.size() == 1 && code.at(0) >= QLatin1Char('4') && code.at(0) <= QLatin1Char('7');
}

bool isCompareField(const QString& code)
{
    return code.size() == 1 && code.at(0) >= QLatin1Char('0') && code.at(0) <= QLatin1Char('3');
}

} // namespace cb
