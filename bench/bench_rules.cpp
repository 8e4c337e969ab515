// Rule evaluation for one captured clip: 200 rules in RuleSeq, only the last
// one matching, with one replacement pair applied to the clip's text and name.
#include "rules/ApplyRules.h"
#include "rules/ReplaceAllPatterns.h"
#include "rules/RuleRecord.h"
#include "store/ClipStore.h"
#include "store/SchemaUpgrade.h"
#include "store/SessionState.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace cb;

namespace {

struct RulesRig {
    QTemporaryDir dir;
    ClipStore store;
    SessionState session;
    NewClipFacts clip;

    RulesRig()
    {
        store.open(dir.filePath(QStringLiteral("cuttlebox.db3")));
        upgradeDatabase(store);
        store.exec(QStringLiteral("INSERT INTO CATEGORIES (ParentID, CatName, PurgeOpts) VALUES (0, 'Default', 'N00000')"));
        store.exec(QStringLiteral("INSERT INTO CATEGORIES (ParentID, CatName, PurgeOpts) VALUES (0, 'Work', 'N00000')"));
        session.defaultCategoryId = 1;
        QStringList order;
        // Rules that look at every field and never match this clip.
        for (int i = 0; i < 199; ++i) {
            const QString name = QStringLiteral("rule %1").arg(i);
            store.exec(QStringLiteral("INSERT INTO RULES VALUES (?,?,'0',?,'1','2',?,'1','2','0','','x','y')"),
                       {name, QString::number(i % 4), QStringLiteral("no such word %1").arg(i),
                        QStringLiteral("nothing %1").arg(i)});
            order << name;
        }
        store.exec(QStringLiteral("INSERT INTO RULES VALUES ('last','1','0','editor','-','-','','0','2','0','',"
                                  "'(\\d+)-(\\d+)','$2-$1')"));
        order << QStringLiteral("last");
        writeRuleSeq(store, order);

        clip.text = QStringLiteral("Order 12-34 shipped to the warehouse on time. ").repeated(22).left(1024);
        clip.window = QStringLiteral("notes.txt - Editor");
        clip.url = QStringLiteral("https://example.org/orders");
        clip.name = clip.text.left(200);
        clip.type = QStringLiteral("Text");
    }
};

void BM_ApplyRules200(benchmark::State& state)
{
    RulesRig rig;
    for (auto _ : state) {
        const RuleOutcome outcome = applyRules(rig.store, rig.clip, rig.session);
        const Replacements replacements(outcome.replacements);
        QString text = replacements.apply(rig.clip.text);
        QString name = replacements.apply(rig.clip.name);
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(name);
        if (outcome.ruleName != QLatin1String("last") || !text.startsWith(QLatin1String("Order 34-12"))) {
            state.SkipWithError("the last rule did not act");
            break;
        }
    }
}
BENCHMARK(BM_ApplyRules200)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
