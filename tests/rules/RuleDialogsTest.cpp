// The rule dialogs driven offscreen: the editor's control rules, its Save
// checks and stored values, the pairs list, the rules list and its order.
#include "rules/ApplyRules.h"
#include "rules/RuleMessages.h"
#include "rules/TfrmGetComments.h"
#include "rules/TfrmNewRule.h"
#include "rules/TfrmRules.h"
#include "rules/TfrmSrchRepAdv.h"
#include "store/SettingsTable.h"

#include "RulesFixture.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

using namespace cb;
using namespace rulestest;

namespace {

class RuleDialogs : public RulesFixture {
protected:
    // Root 0 with Default (1), Trash (2), Work (3) and Links (4) under it.
    RuleCategoryHost host()
    {
        RuleCategoryHost h;
        h.tree = [this]() -> std::optional<RuleCategoryNode> {
            RuleCategoryNode root{0, 0, "Cuttlebox", {}, {}};
            for (qint64 id = 1; id <= 4; ++id)
                root.children.append({id, 0, QStringLiteral("cat %1").arg(id), {}, {}});
            for (const auto& [id, parent, name] : added)
                for (auto& c : root.children)
                    if (c.id == parent)
                        c.children.append({id, parent, name, {}, {}});
            return root;
        };
        h.askName = [this](QWidget*) { return nextName; };
        h.addCategory = [this](qint64 parent, const QString& name) {
            store.exec("INSERT INTO CATEGORIES (ParentID, CatName, PurgeOpts) VALUES (?, ?, 'N00000')", {parent, name});
            added.append({store.lastInsertRowId(), parent, name});
            return store.lastInsertRowId();
        };
        return h;
    }
    std::unique_ptr<TfrmNewRule> editor(const QString& name = {})
    {
        auto e = std::make_unique<TfrmNewRule>(store, prompter, host(), name);
        e->show();
        QApplication::processEvents();
        return e;
    }
    static void selectCategory(TfrmNewRule& e, qint64 id)
    {
        for (QTreeWidgetItemIterator it(e.etCategories); *it; ++it)
            if ((*it)->data(0, Qt::UserRole + 1).toLongLong() == id)
                e.etCategories->setCurrentItem(*it);
    }
    // Saves; returns the message shown (empty when none) and the focus.
    std::pair<QString, QWidget*> save(TfrmNewRule& e)
    {
        const qsizetype before = prompter.shown.size();
        e.btnSave->click();
        QApplication::processEvents();
        const QString msg = prompter.shown.size() > before ? prompter.shown.last().text : QString();
        return {msg, e.focusWidget()};
    }

    struct Added {
        qint64 id;
        qint64 parent;
        QString name;
    };
    QList<Added> added;
    std::optional<QString> nextName;
};

} // namespace

TEST_F(RuleDialogs, SaveChecksInOrderWithTheirFocus)
{
    auto e = editor();
    EXPECT_EQ(e->windowTitle(), "Edit Rule");
    EXPECT_TRUE(e->chkTransfer->isChecked());

    auto [m1, f1] = save(*e);
    EXPECT_EQ(m1, kMsgRuleName);
    EXPECT_EQ(f1, e->txtName);

    e->txtName->setText("r");
    auto [m2, f2] = save(*e);
    EXPECT_EQ(m2, kMsgField);
    EXPECT_EQ(f2, e->cboField);

    e->cboField->setCurrentIndex(1);
    auto [m3, f3] = save(*e);
    EXPECT_EQ(m3, kMsgOperation);
    EXPECT_EQ(f3, e->cboOp);

    e->cboOp->setCurrentIndex(0);
    e->chkAnd->setChecked(true);
    auto [m4, f4] = save(*e);
    EXPECT_EQ(m4, kMsgField2);
    EXPECT_EQ(f4, e->cboField2);

    e->cboField2->setCurrentIndex(2);
    auto [m5, f5] = save(*e);
    EXPECT_EQ(m5, kMsgOperation2);
    EXPECT_EQ(f5, e->cboOp2);

    e->cboOp2->setCurrentIndex(1);
    auto [m6, f6] = save(*e);
    EXPECT_EQ(m6, kMsgFolder);
    EXPECT_EQ(f6, e->etCategories);

    selectCategory(*e, 3);
    e->txtValue->setText("word");
    e->txtValue2->setText("x");
    auto [m7, f7] = save(*e);
    EXPECT_EQ(m7, "");
    EXPECT_EQ(e->result(), QDialog::Accepted);
    EXPECT_EQ(e->savedName(), "r");
    const RuleRecord r = *readRule(store, "r");
    EXPECT_EQ(QStringList({r.field1, r.op1, r.val1, r.field2, r.op2, r.val2, r.logic, r.folderName, r.prompt}),
              QStringList({"1", "0", "word", "2", "1", "x", "1", "3", "0"}));
}

TEST_F(RuleDialogs, ControlRulesFollowEachOther)
{
    auto e = editor();
    // A second condition only with And or Or, never both.
    EXPECT_FALSE(e->cboField2->isEnabled());
    e->chkAnd->setChecked(true);
    EXPECT_TRUE(e->cboField2->isEnabled());
    e->chkOr->setChecked(true);
    EXPECT_FALSE(e->chkAnd->isChecked());
    EXPECT_TRUE(e->cboOp2->isEnabled());
    e->chkOr->setChecked(false);
    EXPECT_FALSE(e->cboField2->isEnabled());
    EXPECT_FALSE(e->cboOp2->isEnabled());

    // A type test empties and disables its operation and value.
    e->cboField->setCurrentIndex(0);
    e->cboOp->setCurrentIndex(2);
    e->txtValue->setText("abc");
    e->cboField->setCurrentIndex(6);
    EXPECT_EQ(e->cboOp->currentIndex(), -1);
    EXPECT_FALSE(e->cboOp->isEnabled());
    EXPECT_EQ(e->txtValue->text(), "");
    EXPECT_FALSE(e->txtValue->isEnabled());
    e->cboField->setCurrentIndex(3);
    EXPECT_TRUE(e->cboOp->isEnabled());
    EXPECT_TRUE(e->txtValue->isEnabled());

    // Ignore clears and hides every other action; Prompt brings Transfer back.
    e->chkPrompt->setChecked(true);
    e->chkPasteWindow->setChecked(true);
    e->chkRep->setChecked(true);
    e->chkIgnore->setChecked(true);
    EXPECT_FALSE(e->chkTransfer->isChecked());
    EXPECT_FALSE(e->chkPrompt->isChecked());
    EXPECT_FALSE(e->chkPasteWindow->isChecked());
    EXPECT_FALSE(e->chkRep->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{e->etCategories, e->btnNewCat, e->txtPasteWindow, e->txtRepSrc,
                                                      e->txtRepNew})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    e->chkPrompt->setChecked(true);
    EXPECT_FALSE(e->chkIgnore->isChecked());
    EXPECT_TRUE(e->chkTransfer->isChecked());
    EXPECT_FALSE(e->txtRepSrc->isHidden());
    e->chkTransfer->setChecked(false);
    EXPECT_TRUE(e->chkIgnore->isChecked());
    EXPECT_TRUE(e->etCategories->isHidden());
}

TEST_F(RuleDialogs, ReopenedRulesShowWhatWasSaved)
{
    {   // Is Image alone: "-" as the operation; reopened disabled and empty.
        auto e = editor();
        e->txtName->setText("img");
        e->cboField->setCurrentIndex(6);
        selectCategory(*e, 4);
        save(*e);
        EXPECT_EQ(readRule(store, "img")->op1, "-");
        auto again = editor("img");
        EXPECT_EQ(again->cboField->currentIndex(), 6);
        EXPECT_EQ(again->cboOp->currentIndex(), -1);
        EXPECT_FALSE(again->cboOp->isEnabled());
        EXPECT_EQ(again->etCategories->currentItem()->data(0, Qt::UserRole + 1).toLongLong(), 4);
    }
    {   // Or with Is RTF: "-" as Op2, reopened disabled and empty.
        auto e = editor();
        e->txtName->setText("or rtf");
        e->cboField->setCurrentIndex(0);
        e->cboOp->setCurrentIndex(0);
        e->txtValue->setText("x");
        e->chkOr->setChecked(true);
        e->cboField2->setCurrentIndex(5);
        selectCategory(*e, 3);
        save(*e);
        const RuleRecord r = *readRule(store, "or rtf");
        EXPECT_EQ(r.op2, "-");
        EXPECT_EQ(r.logic, "2");
        auto again = editor("or rtf");
        EXPECT_TRUE(again->chkOr->isChecked());
        EXPECT_EQ(again->cboField2->currentIndex(), 5);
        EXPECT_EQ(again->cboOp2->currentIndex(), -1);
        EXPECT_FALSE(again->cboOp2->isEnabled());
    }
    {   // And, a type test first and URL second: the second operation selected.
        addRule({.name = "and url", .field1 = "4", .op1 = "-", .field2 = "2", .op2 = "1", .val2 = "  x  ",
                 .logic = "1", .folder = "3"});
        auto again = editor("and url");
        EXPECT_TRUE(again->chkAnd->isChecked());
        EXPECT_EQ(again->cboOp2->currentIndex(), 1);
        EXPECT_TRUE(again->cboOp2->isEnabled());
        EXPECT_EQ(again->txtValue2->text(), "x");
        EXPECT_FALSE(again->cboOp->isEnabled());
    }
    {   // Ignore: empty folder, paste window and replacements.
        auto e = editor();
        e->txtName->setText("drop");
        e->cboField->setCurrentIndex(4);
        e->txtPasteWindow->setText("W");
        e->txtRepSrc->setText("a");
        e->chkIgnore->setChecked(true);
        save(*e);
        const RuleRecord r = *readRule(store, "drop");
        EXPECT_EQ(QStringList({r.folderName, r.pasteWin, r.repSrc, r.repNew}), QStringList({"", "", "", ""}));
        auto again = editor("drop");
        EXPECT_TRUE(again->chkIgnore->isChecked());
        EXPECT_TRUE(again->etCategories->isHidden());
        EXPECT_TRUE(again->txtPasteWindow->isHidden());
    }
}

TEST_F(RuleDialogs, UntouchedSaveAppendsTheCr)
{
    addRule({.name = "rep", .field1 = "4", .op1 = "-", .folder = "3", .pasteWin = " Target ", .repSrc = "a",
             .repNew = "b"});
    auto e = editor("rep");
    EXPECT_TRUE(e->chkRep->isChecked());
    EXPECT_TRUE(e->chkPasteWindow->isChecked());
    EXPECT_EQ(e->txtRepSrc->text(), "a\r");
    save(*e);
    const RuleRecord r = *readRule(store, "rep");
    EXPECT_EQ(r.repSrc, "a\r");
    EXPECT_EQ(r.repNew, "b\r");
    EXPECT_EQ(r.pasteWin, "Target");
}

TEST_F(RuleDialogs, ResavedWithoutReplacementsStoresNoEmptyPattern)
{
    addRule({.name = "plain", .field1 = "4", .op1 = "-", .folder = "3"});
    auto e = editor("plain");
    EXPECT_FALSE(e->chkRep->isChecked());
    EXPECT_EQ(e->txtRepSrc->text(), "\r"); // the boxes show a lone line end
    EXPECT_EQ(save(*e).first, QString());
    const RuleRecord r = *readRule(store, "plain");
    EXPECT_EQ(r.repSrc, "");
    EXPECT_EQ(r.repNew, "");
    // Saved again: still none.
    auto again = editor("plain");
    save(*again);
    EXPECT_EQ(readRule(store, "plain")->repSrc, "");
}

TEST_F(RuleDialogs, PairsThroughTheListAreStoredAndShownAgain)
{
    auto e = editor();
    e->txtName->setText("pairs");
    e->cboField->setCurrentIndex(4);
    selectCategory(*e, 3);
    e->setPairsRunner([](TfrmSrchRepAdv& pairs) {
        EXPECT_EQ(pairs.windowTitle(), "Advanced String Replacement");
        EXPECT_EQ(pairs.rows().size(), 1); // the two empty edits
        pairs.btnDelClick();               // nothing selected: nothing happens
        pairs.lstSrchRep()->clear();
        pairs.txtSearch()->setText("a");
        pairs.txtReplace()->setText("x");
        pairs.btnAdd()->click();
        pairs.txtSearch()->setText("b");
        pairs.txtReplace()->setText("wrong");
        pairs.btnAdd()->click();
        // Edit the second row: Add turns into Update, Delete is off meanwhile.
        pairs.lstSrchRep()->setCurrentItem(pairs.lstSrchRep()->topLevelItem(1));
        pairs.btnEdit()->click();
        EXPECT_EQ(pairs.btnAdd()->text(), "Update");
        EXPECT_FALSE(pairs.btnDel()->isEnabled());
        pairs.txtReplace()->setText("y");
        pairs.btnAdd()->click();
        EXPECT_EQ(pairs.btnAdd()->text(), "Add");
        EXPECT_TRUE(pairs.btnDel()->isEnabled());
        pairs.btnSave()->click();
        return true;
    });
    e->SpeedButton1->click();
    EXPECT_EQ(e->txtRepSrc->text(), "a\rb\r");
    EXPECT_EQ(e->txtRepNew->text(), "x\ry\r");
    save(*e);
    const RuleRecord r = *readRule(store, "pairs");
    EXPECT_EQ(r.repSrc, "a\rb\r");
    EXPECT_EQ(r.repNew, "x\ry\r");

    auto again = editor("pairs");
    again->setPairsRunner([](TfrmSrchRepAdv& pairs) {
        const QList<QPair<QString, QString>> expected = {{"a", "x"}, {"b", "y"}};
        EXPECT_EQ(pairs.rows(), expected);
        return false;
    });
    again->SpeedButton1->click();
    EXPECT_EQ(again->txtRepSrc->text(), "a\rb\r"); // cancelled: unchanged

    // Surplus replacements are dropped, so are characters after the last CR.
    TfrmSrchRepAdv pairs;
    pairs.loadFromEdits("p\rq\rtail", "1\r2\r3\r");
    const QList<QPair<QString, QString>> expected = {{"p", "1"}, {"q", "2"}};
    EXPECT_EQ(pairs.rows(), expected);
}

TEST_F(RuleDialogs, NamesTakenBrokenPatternsAndNewCategories)
{
    addRule({.name = "taken", .field1 = "4", .op1 = "-", .folder = "3"});
    addRule({.name = "mine", .field1 = "5", .op1 = "-", .folder = "4"});
    {
        auto e = editor();
        e->txtName->setText("taken");
        e->cboField->setCurrentIndex(4);
        selectCategory(*e, 3);
        auto [msg, focus] = save(*e);
        EXPECT_EQ(msg, kMsgRuleExists);
        EXPECT_EQ(focus, e->txtName);
        EXPECT_NE(e->result(), QDialog::Accepted);
    }
    {   // A rename onto a taken name: the database's error, nothing changes.
        auto e = editor("mine");
        e->txtName->setText("taken");
        auto [msg, focus] = save(*e);
        EXPECT_TRUE(msg.contains("UNIQUE constraint failed")) << msg.toStdString();
        EXPECT_EQ(readRule(store, "mine")->field1, "5");
        EXPECT_EQ(readRule(store, "taken")->field1, "4");
        EXPECT_TRUE(e->savedName().isEmpty());
    }
    {   // A pattern that does not compile is refused, naming the rule.
        auto e = editor("mine");
        e->txtRepSrc->setText("(open\r");
        auto [msg, focus] = save(*e);
        EXPECT_TRUE(msg.contains("\"mine\"") && msg.contains("missing closing parenthesis")) << msg.toStdString();
        EXPECT_EQ(focus, e->txtRepSrc);
        EXPECT_EQ(readRule(store, "mine")->repSrc, "");
    }
    {   // New Category: written at once under the selected node, and chosen.
        auto e = editor();
        selectCategory(*e, 3);
        nextName = QStringLiteral("it's 100%");
        e->btnNewCat->click();
        ASSERT_EQ(added.size(), 1);
        EXPECT_EQ(added[0].parent, 3);
        EXPECT_EQ(store.scalar("SELECT CatName FROM CATEGORIES WHERE ROWID=?", {added[0].id}).toString(), "it's 100%");
        EXPECT_EQ(e->etCategories->currentItem()->text(0), "it's 100%");
        e->reject(); // the category stays
        nextName = QString();
        auto other = editor();
        other->btnNewCat->click(); // an empty name ends the command
        EXPECT_EQ(added.size(), 1);
    }
}

TEST_F(RuleDialogs, RulesListOrderDeleteAndEdit)
{
    addRules({{.name = "first", .field1 = "0", .op1 = "0", .val1 = "a", .folder = "3"},
              {.name = "second", .field1 = "0", .op1 = "0", .val1 = "a", .folder = "4"},
              {.name = "third", .field1 = "4", .op1 = "-", .folder = "3"}});
    const NewClipFacts clip{"abc", "w", "", "abc", "Text"};
    EXPECT_EQ(applyRules(store, clip, session).ruleName, "first");

    {   // Up moves the selected rule; the order is written on close.
        TfrmRules list(store, prompter, host());
        EXPECT_EQ(list.windowTitle(), "Rules / Filters");
        ASSERT_EQ(list.lstRules->count(), 3);
        list.btnUpClick(); // nothing selected
        list.lstRules->setCurrentRow(0);
        list.btnUp->click(); // at the top
        list.lstRules->setCurrentRow(1);
        list.btnUp->click();
        EXPECT_EQ(list.lstRules->currentRow(), 0);
        list.lstRules->setCurrentRow(2);
        list.btnDown->click(); // at the bottom
        list.reject();         // the close box writes the order too
    }
    EXPECT_EQ(readRuleSeq(store), QStringList({"second", "first", "third"}));
    EXPECT_EQ(readSetting(store, "RuleSeq"), "second\r\nfirst\r\nthird\r\n");
    EXPECT_EQ(applyRules(store, clip, session).ruleName, "second");

    {   // Delete is immediate; the name leaves RuleSeq when the list closes.
        TfrmRules list(store, prompter, host());
        list.lstRules->setCurrentRow(0);
        list.Button3->click();
        EXPECT_FALSE(readRule(store, "second"));
        list.reject();
    }
    EXPECT_EQ(readRuleSeq(store), QStringList({"first", "third"}));

    {   // Edit puts the reported name in place; New appends.
        TfrmRules list(store, prompter, host());
        QStringList asked;
        list.setEditor([&](const QString& name) -> std::optional<QString> {
            asked << name;
            if (name.isEmpty())
                return QStringLiteral("brand new");
            return name + QStringLiteral(" renamed");
        });
        list.Button2Click(); // no selection: nothing
        list.lstRules->setCurrentRow(1);
        list.Button2->click();
        list.btnNew->click();
        EXPECT_EQ(asked, QStringList({"third", ""}));
        list.accept();
    }
    EXPECT_EQ(readRuleSeq(store), QStringList({"first", "third renamed", "brand new"}));
}

TEST_F(RuleDialogs, CommentsPrompt)
{
    TfrmGetComments form(nullptr);
    EXPECT_EQ(form.windowTitle(), kCommentsTitle);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    form.memo()->setPlainText("left over");
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.memo()->toPlainText(), ""); // emptied when shown
    EXPECT_EQ(form.focusWidget(), form.memo());
    form.memo()->setPlainText("one\ntwo 'x'\n");
    EXPECT_EQ(form.commentText(), "one\r\ntwo 'x'\r\n");
    EXPECT_EQ(memoLinesText(""), "");
    EXPECT_EQ(memoLinesText("\n\nx"), "\r\n\r\nx\r\n");
}

TEST_F(RuleDialogs, Screenshots)
{
    const QString out = qEnvironmentVariable("CB_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set CB_SCREENSHOT_DIR to write the dialogs' pictures";
    addRules({{.name = "Word documents", .field1 = "1", .op1 = "0", .val1 = "word", .field2 = "2", .op2 = "1",
               .val2 = "intranet", .logic = "1", .folder = "3", .prompt = "1", .pasteWin = "Target",
               .repSrc = "(\\d+)-(\\d+)", .repNew = "$2-$1"},
              {.name = "Drop passwords", .field1 = "0", .op1 = "0", .val1 = "password"}});
    auto e = editor("Word documents");
    e->grab().save(out + "/TfrmNewRule.png");
    auto ig = editor("Drop passwords");
    ig->grab().save(out + "/TfrmNewRule-ignore.png");
    TfrmRules list(store, prompter, host());
    list.show();
    QApplication::processEvents();
    list.grab().save(out + "/TfrmRules.png");
    TfrmSrchRepAdv pairs;
    pairs.loadFromEdits("a\r(\\d+)-(\\d+)\r", "x\r$2-$1\r");
    pairs.show();
    QApplication::processEvents();
    pairs.grab().save(out + "/TfrmSrchRepAdv.png");
    TfrmGetComments form(nullptr);
    form.show();
    QApplication::processEvents();
    form.grab().save(out + "/TfrmGetComments.png");
}
