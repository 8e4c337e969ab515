#pragma once
// A fresh database with categories and rules written as rows, for the rules'
// evaluation and dialog tests.
#include "platform/sim/ScriptedPrompter.h"
#include "rules/RuleRecord.h"
#include "store/ClipStore.h"
#include "store/SchemaUpgrade.h"
#include "store/SessionState.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace rulestest {

// A rule row in the order of the columns, all text.
struct Row {
    QString name, field1, op1, val1, field2 = "-", op2 = "-", val2, logic = "0", folder, prompt = "0",
        pasteWin, repSrc, repNew;
};

class RulesFixture : public ::testing::Test {
protected:
    static constexpr qint64 kDefaultCat = 1;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store.open(dir.filePath(QStringLiteral("cuttlebox.db3")));
        cb::upgradeDatabase(store);
        // Categories 1 (default), 2 (Trash), 3 "Work", 4 "Links".
        for (const char* name : {"Default", "Trash", "Work", "Links"})
            store.exec(QStringLiteral("INSERT INTO CATEGORIES (ParentID, CatName, PurgeOpts) VALUES (0, ?, 'N00000')"),
                       {QString::fromLatin1(name)});
        session.defaultCategoryId = kDefaultCat;
        session.trashCategoryId = 2;
    }

    void addRule(const Row& r)
    {
        store.exec(QStringLiteral("INSERT INTO RULES VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                   {r.name, r.field1, r.op1, r.val1, r.field2, r.op2, r.val2, r.logic, r.folder, r.prompt,
                    r.pasteWin, r.repSrc, r.repNew});
    }
    void setOrder(const QStringList& names) { cb::writeRuleSeq(store, names); }
    void addRules(const QList<Row>& rows)
    {
        QStringList names;
        for (const Row& r : rows) {
            addRule(r);
            names << r.name;
        }
        setOrder(names);
    }

    QTemporaryDir dir;
    cb::ClipStore store;
    cb::SessionState session;
    cb::ScriptedPrompter prompter;
};

} // namespace rulestest
