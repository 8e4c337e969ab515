// The rules in the composed main window on the simulated desktop: the Rules
// Enabled switch, the Tools commands, Filter Selected Clips over the clip
// list, the paste-window action after a capture.
#include "app/AppContext.h"
#include "app/CommandSet.h"
#include "app/Composition.h"
#include "app/RulesWiring.h"
#include "app/ShellRegistry.h"
#include "app/TfrmMain.h"
#include "browse/BrowsePanes.h"
#include "browse/ClipListModel.h"
#include "capture/CaptureCycle.h"
#include "capture/ClipCreator.h"
#include "platform/sim/ScriptedPrompter.h"
#include "platform/sim/SimDesktop.h"
#include "rules/RuleRecord.h"
#include "rules/TfrmRules.h"
#include "store/ClipRows.h"
#include "store/ContentBuffers.h"
#include "CaptureWindowFixture.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace cb;

namespace {

struct AppRulesTest : apptest::CaptureWindowFixture {
    void SetUp() override
    {
        CaptureWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        ctx->store.exec("INSERT INTO CATEGORIES (ParentID, CatName, PurgeOpts) VALUES (0, 'Work', 'N00000')");
        work = ctx->store.lastInsertRowId();
    }
    void rule(const QString& name, const QString& field, const QString& value, const QString& folder,
              const QString& paste = {})
    {
        ctx->store.exec("INSERT INTO RULES VALUES (?,?,'0',?,'-','-','','0',?,'0',?,'','')",
                        {name, field, value, folder, paste});
        QStringList seq = readRuleSeq(ctx->store);
        writeRuleSeq(ctx->store, seq << name);
    }
    QStringList names(qint64 category) const
    {
        QStringList out;
        for (const ClipRecord& r : clipsInCategory(ctx->store, category))
            out << r.name;
        return out;
    }

    qint64 work = 0;
};

} // namespace

TEST_F(AppRulesTest, RulesSwitchStartsCheckedAndReachesCapture)
{
    QAction* on = command("mnuRulesOn");
    ASSERT_TRUE(on);
    EXPECT_TRUE(on->isEnabled());
    EXPECT_TRUE(on->isChecked());
    rule("to work", "0", "report", QString::number(work));

    copyElsewhere("weekly report");
    EXPECT_EQ(names(work), QStringList{"weekly report"});

    on->trigger();
    EXPECT_FALSE(ctx->session.rulesEnabled);
    copyElsewhere("daily report");
    EXPECT_TRUE(names(ctx->session.defaultCategoryId).contains("daily report"));
    EXPECT_EQ(names(work).size(), 1);
}

TEST_F(AppRulesTest, PasteWindowRuleAfterCapture)
{
    const WindowId target = desktop->addWindow("Target App", "target");
    desktop->focusWindow(editor);
    rule("forward", "0", "forward me", QString::number(work), "Target App");
    copyElsewhere("please forward me");
    EXPECT_EQ(desktop->windowText(target), "please forward me");
    EXPECT_EQ(desktop->foregroundWindow(), editor);
}

TEST_F(AppRulesTest, ToolsCommandOpensTheRulesList)
{
    QAction* open = command("Filters1");
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->isEnabled());
    QString title;
    QTimer::singleShot(0, [&] {
        if (auto* list = qobject_cast<TfrmRules*>(QApplication::activeModalWidget())) {
            title = list->windowTitle();
            list->reject();
        }
    });
    open->trigger();
    EXPECT_EQ(title, "Rules / Filters");
}

TEST_F(AppRulesTest, FilterSelectedClipsMovesOnlyWhatARuleTransfers)
{
    BrowsePanes* browse = main->panes().browse;
    ASSERT_TRUE(browse);
    // A rule on the clip's text (stored clips are judged by their content too).
    copyElsewhere("keep one");
    copyElsewhere("first line\nsecond line with TICKET-7 inside");
    copyElsewhere("keep two");
    copyElsewhere("not selected TICKET-9");
    rule("tickets", "0", "ticket-", QString::number(work));

    QAction* filter = command("mnuProcessRules");
    ASSERT_TRUE(filter);
    QTreeView* list = browse->clipList();
    list->clearSelection();
    QApplication::processEvents();
    EXPECT_FALSE(filter->isEnabled());

    ClipListModel* model = browse->clipModel();
    const int rowsBefore = model->rowCount();
    ASSERT_GE(rowsBefore, 4);
    // Newest first: rows 1..3 are "keep two", the ticket and "keep one".
    QItemSelectionModel* sel = list->selectionModel();
    for (int row : {1, 2, 3})
        sel->select(model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QApplication::processEvents();
    EXPECT_TRUE(filter->isEnabled());

    filter->trigger();
    EXPECT_EQ(names(work), QStringList{"first line\nsecond line with TICKET-7 inside"});
    EXPECT_EQ(model->rowCount(), rowsBefore - 1);
    EXPECT_TRUE(names(ctx->session.defaultCategoryId).contains("not selected TICKET-9"));
    // The other two stay selected where they were.
    QStringList selected;
    for (const QModelIndex& i : sel->selectedRows())
        selected << model->rowAt(i.row()).name;
    selected.sort();
    EXPECT_EQ(selected, QStringList({"keep one", "keep two"}));
    EXPECT_EQ(main->statusPanel(2)->text(),
              browse->currentCategoryName() + " - " + QString::number(rowsBefore - 1) + " items     ");
}
