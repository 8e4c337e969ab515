// Loading, rebuilding and saving the category tree, and its commands.
#include "BrowseFixture.h"

#include "browse/CategoryCommands.h"
#include "browse/CategoryNameDialog.h"
#include "browse/CategoryTreeState.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

using namespace cb;
using browsetest::BrowseTest;

namespace {

QString setting(const ClipStore& s, const char* key) { return readSetting(s, QString::fromLatin1(key)); }

} // namespace

TEST_F(BrowseTest, FirstStartBuildsRootDefaultAndTrashWithWelcomeClip)
{
    start();
    const CategoryNode* root = cats().rootNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name, "Cuttlebox");
    EXPECT_EQ(root->role, CategoryRole::Root);
    EXPECT_EQ(childNames(root), (QStringList{"Cuttlebox", "Trash"}));
    EXPECT_EQ(root->children[0]->id, 2);
    EXPECT_EQ(root->children[0]->role, CategoryRole::Default);
    EXPECT_EQ(root->children[1]->id, 1);
    EXPECT_EQ(root->children[1]->role, CategoryRole::Trash);

    EXPECT_EQ(setting(store, "TrashCat40"), "1");
    EXPECT_EQ(setting(store, "DefCat40"), "2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CATS"), 1);
    EXPECT_EQ(store.scalar("SELECT CatName FROM CATEGORIES WHERE ROWID=1").toString(), "Trash");
    EXPECT_EQ(store.scalar("SELECT PurgeOpts FROM CATEGORIES WHERE ROWID=2").toString(), "N00000");

    const QList<ClipRecord> welcome = clipsInCategory(store, 2);
    ASSERT_EQ(welcome.size(), 1);
    EXPECT_EQ(welcome[0].name, "Welcome to Cuttlebox");
    EXPECT_EQ(welcome[0].window, "Cuttlebox");
    EXPECT_EQ(welcome[0].type, "Text");
    // Size counts the characters of the text, and the content is rich text.
    TextBuffer text;
    text.loadContent(readClipBlob(store, welcome[0].rowId));
    EXPECT_GT(welcome[0].size, 1000);
    EXPECT_EQ(welcome[0].size, text.plainText().size());
    // The one version of the program, not a number of its own.
    EXPECT_TRUE(text.plainText().startsWith("Welcome to Cuttlebox " CB_VERSION)) << text.plainText().left(40).toStdString();
    EXPECT_TRUE(readClipBlob(store, welcome[0].rowId).startsWith("{\\rtf"));
    EXPECT_TRUE(prompter.shown.isEmpty());

    // A second start restores the saved tree and stores nothing new.
    start();
    EXPECT_EQ(childNames(cats().rootNode()), (QStringList{"Cuttlebox", "Trash"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIPDATA"), 1);
}

TEST_F(BrowseTest, MissingDefaultRebuildsAndStoresWelcomeAgain)
{
    start();
    const qint64 work = addCategory("Work", 0);
    writeSetting(store, "DefCat40", "99");
    start();
    // The first non-Trash row in ROWID order becomes the default.
    EXPECT_EQ(setting(store, "DefCat40"), "2");
    EXPECT_EQ(childNames(cats().rootNode()), (QStringList{"Cuttlebox", "Work", "Trash"}));
    EXPECT_EQ(cats().findById(work)->role, CategoryRole::Normal);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIPDATA WHERE Name='Welcome to Cuttlebox'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CATS"), 1);
}

TEST_F(BrowseTest, MissingOrGarbageTreeStateRebuildsWithoutWelcome)
{
    start();
    addCategory("Later", 0);
    for (const QByteArray& blob : {QByteArray(), QByteArray("garbage from elsewhere"),
                                   QByteArray::fromHex("43424354000100000005ffffffff")}) {
        if (blob.isNull())
            store.exec("DELETE FROM CATS");
        else
            store.writeTreeState(blob);
        start();
        EXPECT_EQ(childNames(cats().rootNode()), (QStringList{"Cuttlebox", "Later", "Trash"}));
        EXPECT_EQ(count("SELECT COUNT(*) FROM CLIPDATA"), 1);
        EXPECT_EQ(setting(store, "DefCat40"), "2");
    }
}

TEST_F(BrowseTest, RebuildPlacesBadParentsUnderTheRoot)
{
    start();
    const qint64 a = addCategory("A", 0);
    const qint64 child = addCategory("Child of later", a + 3);   // parent with a higher ROWID
    const qint64 self = addCategory("Self", 0);
    store.exec("UPDATE CATEGORIES SET ParentID=ROWID WHERE ROWID=?", {self});
    const qint64 later = addCategory("Later", a);
    const qint64 loopA = addCategory("Loop A", 0);
    const qint64 loopB = addCategory("Loop B", loopA);
    store.exec("UPDATE CATEGORIES SET ParentID=? WHERE ROWID=?", {loopB, loopA});
    ASSERT_EQ(later, a + 3);
    store.exec("DELETE FROM CATS");
    start();
    const CategoryNode* root = cats().rootNode();
    EXPECT_EQ(childNames(root), (QStringList{"Cuttlebox", "A", "Child of later", "Self", "Loop A", "Trash"}));
    EXPECT_EQ(cats().findById(later)->parent->id, a);
    EXPECT_EQ(cats().findById(child)->parent, root);
    EXPECT_EQ(cats().findById(loopB)->parent->id, loopA);
}

TEST_F(BrowseTest, TrashRowWithoutSettingIsAdopted)
{
    const qint64 trash = addCategory("Trash", 0);
    const qint64 mine = addCategory("Mine", 0);
    start();
    EXPECT_EQ(session.trashCategoryId, trash);
    EXPECT_EQ(setting(store, "TrashCat40"), QString::number(trash));
    EXPECT_EQ(session.defaultCategoryId, mine);
    EXPECT_EQ(childNames(cats().rootNode()), (QStringList{"Mine", "Trash"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM CATEGORIES"), 2);
}

TEST(CategoryTreeState, RoundTripKeepsShapeNamesAndExpansion)
{
    auto root = makeRootNode();
    root->expanded = true;
    CategoryNode* a = root->addChild(makeCategoryNode(5, 0, "Quotes ' \" and\nbreaks"));
    a->expanded = true;
    a->addChild(makeCategoryNode(7, 5, QString(10000, QChar(u'x'))));
    a->addChild(makeCategoryNode(8, 5, QString::fromUtf8("\u05e2\u05d1\u05e8\u05d9\u05ea")));
    root->addChild(makeCategoryNode(1, 0, "Trash", CategoryRole::Trash));

    const QByteArray bytes = encodeCategoryTree(*root);
    auto back = decodeCategoryTree(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(encodeCategoryTree(*back), bytes);
    EXPECT_EQ(back->children[0]->name, "Quotes ' \" and\nbreaks");
    EXPECT_TRUE(back->children[0]->expanded);
    EXPECT_EQ(back->children[0]->children[1]->parent, back->children[0].get());

    // Every truncation is refused; so is trailing junk.
    for (int n = 0; n < bytes.size(); n += 7)
        EXPECT_EQ(decodeCategoryTree(bytes.left(n)), nullptr) << n;
    EXPECT_EQ(decodeCategoryTree(bytes + "x"), nullptr);
}

TEST(CategoryTreeState, DuplicateIdsDoNotMakeTwoNodes)
{
    auto root = makeRootNode();
    CategoryNode* a = root->addChild(makeCategoryNode(5, 0, "A"));
    CategoryNode* again = a->addChild(makeCategoryNode(5, 5, "A again")); // a loop in disguise
    again->addChild(makeCategoryNode(6, 5, "Below"));
    auto back = decodeCategoryTree(encodeCategoryTree(*root));
    ASSERT_NE(back, nullptr);
    CategoryModel model;
    model.resetTree(std::move(back));
    EXPECT_EQ(model.nodeCount(), 3);
    EXPECT_EQ(model.findById(6)->parent->id, 5);
}

TEST_F(BrowseTest, NewAndRenameStoreNamesIntact)
{
    start();
    selectCategory(2);
    const QStringList odd = {"It's \"quoted\"", "two\nlines", QString(10000, QChar(u'n')),
                             QString::fromUtf8("\u0645\u0631\u062d\u0628\u0627 RTL"), "x'); DROP TABLE CLIPDATA; --"};
    for (const QString& name : odd) {
        // A new category is selected once made; each of these goes under 2.
        selectCategory(2);
        names.enqueue(name);
        panes->newCategory();
        const qint64 id = cats().findById(2)->children.back()->id;
        EXPECT_EQ(store.scalar("SELECT CatName FROM CATEGORIES WHERE ROWID=?", {id}).toString(), name);
        EXPECT_EQ(count("SELECT ParentID FROM CATEGORIES WHERE ROWID=?", {id}), 2);
        EXPECT_EQ(cats().findById(id)->name, name);
    }
    EXPECT_EQ(cats().findById(2)->children.size(), size_t(odd.size()));
    // Saved and restored as entered.
    start();
    EXPECT_EQ(cats().findById(2)->children.back()->name, odd.last());

    selectCategory(2);
    names.enqueue(QStringLiteral("Renamed 'one'"));
    panes->renameCategory();
    EXPECT_EQ(store.scalar("SELECT CatName FROM CATEGORIES WHERE ROWID=2").toString(), "Renamed 'one'");
    // Cancel and an empty name change nothing.
    names.enqueue(std::nullopt);
    panes->renameCategory();
    names.enqueue(QString());
    panes->renameCategory();
    EXPECT_EQ(cats().findById(2)->name, "Renamed 'one'");
    // The Trash and the root are not renamed.
    for (qint64 id : {qint64(1), qint64(0)}) {
        selectCategory(id);
        names.enqueue(QStringLiteral("Nope"));
        panes->renameCategory();
        EXPECT_EQ(names.size(), 1);
        names.clear();
    }
}

TEST_F(BrowseTest, NameDialogLimitsNamesTo38Characters)
{
    CategoryNameDialog dlg(prompter);
    dlg.show();
    auto* ok = dlg.findChild<QPushButton*>("btnOK");
    ASSERT_NE(ok, nullptr);
    dlg.nameEdit()->setText(QString(39, QChar(u'a')));
    ok->click();
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.lastText(), "Category name cannot be longer than 38 characters.");
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Error);

    dlg.nameEdit()->setText(QString(38, QChar(u'a')));
    ok->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(dlg.windowTitle(), "Category Edit");
}

TEST_F(BrowseTest, DeleteRefusalsAndWhatDeleteKeeps)
{
    start();
    // Default: refused with the two-line message.
    selectCategory(2);
    panes->deleteCategory();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.lastText(), "This category is currently the default category.\n"
                                   "Please make another category the default before deleting this one.");
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Information);
    // Trash and root: nothing at all.
    for (qint64 id : {qint64(1), qint64(0)}) {
        selectCategory(id);
        panes->deleteCategory();
    }
    EXPECT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(cats().nodeCount(), 3);

    const qint64 parent = addCategory("Parent", 0);
    const qint64 sub = addCategory("Sub", parent);
    const qint64 subsub = addCategory("SubSub", sub);
    const qint64 own = addClip(parent, "own clip");
    const qint64 subClip = addClip(sub, "sub clip");
    store.exec("DELETE FROM CATS");
    start();
    ASSERT_EQ(cats().findById(subsub)->parent->id, sub);

    // Answered No: nothing changes.
    selectCategory(parent);
    prompter.shown.clear();
    prompter.answers.enqueue(MsgResult::No);
    panes->deleteCategory();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.lastText(), "Warning - All items within this category will be deleted.\n"
                                   "Are you sure you want to continue?");
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Warning);
    EXPECT_NE(cats().findById(parent), nullptr);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIPDATA WHERE ROWID=?", {own}), 1);

    prompter.answers.enqueue(MsgResult::Yes);
    panes->deleteCategory();
    EXPECT_EQ(cats().findById(parent), nullptr);
    EXPECT_EQ(cats().findById(sub), nullptr);
    EXPECT_EQ(cats().findById(subsub), nullptr);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIPDATA WHERE ROWID=?", {own}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BLOBS WHERE ClipID=?", {own}), 0);
    // Rows stay, and so do the sub-category's clips and content.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CATEGORIES WHERE ROWID IN (?,?,?)", {parent, sub, subsub}), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIPDATA WHERE ROWID=?", {subClip}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BLOBS WHERE ClipID=?", {subClip}), 1);
    EXPECT_EQ(clips().rowCount(), 0);
    // The saved tree no longer has them; a rebuild brings them back.
    start();
    EXPECT_EQ(cats().findById(sub), nullptr);
    store.exec("DELETE FROM CATS");
    start();
    EXPECT_NE(cats().findById(sub), nullptr);

    // An empty category goes without a question.
    const qint64 empty = addCategory("Empty", 0);
    store.exec("DELETE FROM CATS");
    start();
    selectCategory(empty);
    prompter.shown.clear();
    panes->deleteCategory();
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_EQ(cats().findById(empty), nullptr);
}

TEST_F(BrowseTest, CategoryDropRulesAndMove)
{
    start();
    const qint64 a = addCategory("A", 0);
    const qint64 b = addCategory("B", a);
    const qint64 c = addCategory("C", b);
    const qint64 d = addCategory("D", 0);
    store.exec("DELETE FROM CATS");
    start();
    CategoryNode* root = cats().rootNode();
    CategoryNode* na = cats().findById(a);
    CategoryNode* nb = cats().findById(b);
    CategoryNode* nc = cats().findById(c);
    CategoryNode* nd = cats().findById(d);
    CategoryNode* trash = cats().findById(1);

    struct Case { CategoryNode* dragged; CategoryNode* target; bool ok; const char* why; };
    const Case cases[] = {
        {nb, nb, false, "itself"},        {nb, trash, false, "the Trash"},
        {na, nc, false, "a descendant"},  {nb, na, false, "its current parent"},
        {na, root, false, "root is A's parent"}, {nb, root, true, "root"},
        {nb, nd, true, "a sibling tree"}, {nd, nb, true, "into another branch"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(canDropCategory(k.dragged, k.target, session.trashCategoryId, session.defaultCategoryId), k.ok)
            << k.why;
    // The Trash and the default category stay directly under the root.
    CategoryNode* def = cats().findById(session.defaultCategoryId);
    const Case special[] = {
        {trash, na, false, "the Trash into a category"}, {trash, root, false, "the Trash, even onto the root"},
        {def, na, false, "the default into a category"}, {def, trash, false, "the default onto the Trash"},
    };
    for (const Case& k : special)
        EXPECT_EQ(canDropCategory(k.dragged, k.target, session.trashCategoryId, session.defaultCategoryId), k.ok)
            << k.why;
    // A default that stands below a category (a tree saved by an earlier
    // version) may go back onto the root.
    ASSERT_TRUE(moveCategory(store, cats(), def, nd));
    EXPECT_TRUE(canDropCategory(def, root, session.trashCategoryId, session.defaultCategoryId));
    ASSERT_TRUE(moveCategory(store, cats(), def, root));

    // Clips: not onto the root or the category they come from; the Trash takes them.
    EXPECT_FALSE(canDropClips(root, a));
    EXPECT_FALSE(canDropClips(na, a));
    EXPECT_TRUE(canDropClips(trash, a));

    ASSERT_TRUE(moveCategory(store, cats(), nb, nd));
    EXPECT_EQ(count("SELECT ParentID FROM CATEGORIES WHERE ROWID=?", {b}), d);
    EXPECT_EQ(count("SELECT ParentID FROM CATEGORIES WHERE ROWID=?", {c}), b);
    EXPECT_EQ(nc->parent, nb);
    EXPECT_EQ(nb->parent, nd);
    ASSERT_TRUE(moveCategory(store, cats(), nb, root));
    EXPECT_EQ(count("SELECT ParentID FROM CATEGORIES WHERE ROWID=?", {b}), 0);
    EXPECT_FALSE(moveCategory(store, cats(), na, na));
    // The saved tree has the move.
    start();
    EXPECT_EQ(cats().findById(b)->parent, cats().rootNode());
    EXPECT_EQ(cats().findById(c)->parent->id, b);
}

TEST_F(BrowseTest, TheDefaultCategoryAndTheTrashAreNeverDeletedThroughAParent)
{
    start();
    const qint64 parent = addCategory("Parent", 0);
    addCategory("Other", 0);
    store.exec("DELETE FROM CATS");
    start();
    const qint64 def = session.defaultCategoryId;
    const qint64 defClip = addClip(def, "in the default");
    const qint64 trashClip = addClip(session.trashCategoryId, "in the trash");
    // Trees an earlier version let the user make: the Trash, or the default
    // category, moved into another category.
    struct Case {
        const char* what;
        qint64 inside;
        QString refusal;
    };
    const Case cases[] = {
        {"default", def,
         "This category holds the default category.\nPlease make another category the default, or move the "
         "default category out of it, before deleting this one."},
        {"Trash", session.trashCategoryId, "This category holds the Trash, which cannot be deleted."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(cats().findById(c.inside)->parent->parent == nullptr);
        ASSERT_TRUE(moveCategory(store, cats(), cats().findById(c.inside), cats().findById(parent)));
        selectCategory(parent);
        prompter.shown.clear();
        prompter.answers.enqueue(MsgResult::Yes);
        panes->deleteCategory();
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.lastText(), c.refusal);
        EXPECT_NE(cats().findById(parent), nullptr);
        EXPECT_NE(cats().findById(c.inside), nullptr);
        prompter.answers.clear();
        // The next start puts the Trash back under the root; the default
        // stays where the user put it.
        start();
        const CategoryNode* node = cats().findById(c.inside);
        ASSERT_NE(node, nullptr);
        if (c.inside == session.trashCategoryId) {
            EXPECT_EQ(node->parent, cats().rootNode());
            EXPECT_EQ(cats().rootNode()->children.back().get(), node);
            EXPECT_EQ(count("SELECT ParentID FROM CATEGORIES WHERE ROWID=?", {c.inside}), 0);
        } else {
            EXPECT_EQ(node->parent->id, parent);
            ASSERT_TRUE(moveCategory(store, cats(), cats().findById(c.inside), cats().rootNode()));
        }
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIPDATA WHERE ROWID IN (?,?)", {defClip, trashClip}), 2);

    // A tree saved after such a delete lost both nodes: the next start
    // brings them back under the root, with their clips.
    for (qint64 id : {def, session.trashCategoryId})
        cats().removeNode(cats().findById(id));
    panes->saveTreeState();
    start();
    const QStringList names = childNames(cats().rootNode());
    EXPECT_EQ(names, (QStringList{"Parent", "Other", "Cuttlebox", "Trash"}));
    EXPECT_EQ(cats().findById(def)->role, CategoryRole::Default);
    EXPECT_EQ(cats().findById(session.trashCategoryId)->role, CategoryRole::Trash);
    selectCategory(def);
    EXPECT_EQ(listNames(), (QStringList{"in the default", "Welcome to Cuttlebox"}));
    // Saved as repaired: the start after that finds the same tree.
    start();
    EXPECT_EQ(childNames(cats().rootNode()), names);
}

TEST_F(BrowseTest, SetAsDefaultMovesTheIconAndRefusesRootAndTrash)
{
    start();
    const qint64 a = addCategory("A", 0);
    const qint64 sub = addCategory("Sub", a);
    store.exec("DELETE FROM CATS");
    start();
    selectCategory(sub);
    EXPECT_FALSE(panes->action("mnuDefault")->isChecked());
    panes->setAsDefault();
    EXPECT_EQ(readSetting(store, "DefCat40"), QString::number(sub));
    EXPECT_EQ(cats().findById(sub)->role, CategoryRole::Default);
    EXPECT_EQ(cats().findById(2)->role, CategoryRole::Normal);
    EXPECT_TRUE(panes->action("mnuDefault")->isChecked());

    for (qint64 id : {qint64(0), qint64(1)}) {
        prompter.shown.clear();
        selectCategory(id);
        panes->setAsDefault();
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.lastText(), "Root or trash category cannot be default category.");
    }
    EXPECT_EQ(session.defaultCategoryId, sub);
}

TEST_F(BrowseTest, CommandAvailabilityFollowsTheSelection)
{
    start();
    QAction* def = panes->action("mnuDefault");
    QAction* ren = panes->action("mnuRename");
    QAction* del = panes->action("mnuDelete");
    EXPECT_FALSE(def->isEnabled());
    EXPECT_FALSE(ren->isEnabled());
    EXPECT_FALSE(del->isEnabled());
    EXPECT_TRUE(panes->action("mnuCategory")->isEnabled());

    selectCategory(2);
    EXPECT_TRUE(def->isEnabled());
    EXPECT_TRUE(def->isChecked());
    EXPECT_TRUE(ren->isEnabled());
    EXPECT_TRUE(del->isEnabled()); // three nodes
    selectCategory(1);
    EXPECT_FALSE(def->isEnabled());
    EXPECT_FALSE(def->isChecked());
    EXPECT_FALSE(del->isEnabled());
    selectCategory(0);
    EXPECT_FALSE(ren->isEnabled());

    EXPECT_EQ(panes->action("Refresh1")->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(panes->action("mnuCategory")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    EXPECT_EQ(panes->action("mnuDelete")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EXPECT_EQ(panes->action("Refresh1")->statusTip(), "Refresh category");
}

TEST_F(BrowseTest, RefreshShowsTheDefaultCategoryAfresh)
{
    start();
    panes->selectDefaultCategory();
    ASSERT_EQ(clips().rowCount(), 1);
    addClip(2, "added behind the list's back");
    panes->refresh();
    EXPECT_EQ(clips().categoryId(), 2);
    EXPECT_EQ(clips().rowCount(), 2);
    EXPECT_EQ(tree()->selectedNode()->id, 2);
}

TEST_F(BrowseTest, NewCategoryUnderACollapsedParentIsShownAndSelected)
{
    start();
    const qint64 parent = addCategory("Parent", 0);
    addCategory("Existing child", parent);
    store.exec("DELETE FROM CATS");
    start();
    CategoryNode* p = cats().findById(parent);
    ASSERT_TRUE(p);
    tree()->collapse(cats().indexOf(p));
    selectCategory(parent);
    names.enqueue(QStringLiteral("Fresh"));
    panes->newCategory();
    CategoryNode* fresh = nullptr;
    for (const auto& c : p->children)
        if (c->name == "Fresh")
            fresh = c.get();
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(tree()->isExpanded(cats().indexOf(p)));
    EXPECT_EQ(tree()->selectedNode(), fresh);
    EXPECT_EQ(panes->selectedCategoryId(), fresh->id);
}
