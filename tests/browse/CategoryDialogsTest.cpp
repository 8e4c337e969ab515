// Category Properties and the tray's category pickers on a real store, the
// dialogs driven offscreen.
#include "BrowseFixture.h"

#include "browse/CategoryDialogs.h"
#include "browse/TfrmCatProps.h"
#include "browse/TfrmMoveClip.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTest>

using namespace cb;
using browsetest::BrowseTest;

namespace {

void saveShot(QWidget& w, const char* name)
{
    const QString out = qEnvironmentVariable("CB_SCREENSHOT_DIR");
    if (out.isEmpty())
        return;
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(out + "/" + name));
}

// Selects the node of this id in the picker's (sorted) tree.
bool selectInPicker(TfrmMoveClip& picker, qint64 id)
{
    CategoryNode* node = picker.model().findById(id);
    if (!node)
        return false;
    auto* sorted = static_cast<QSortFilterProxyModel*>(picker.tree()->model());
    picker.tree()->setCurrentIndex(sorted->mapFromSource(picker.model().indexOf(node)));
    return true;
}

} // namespace

class CategoryDialogsTest : public BrowseTest {
protected:
    void SetUp() override
    {
        BrowseTest::SetUp();
        start();
        dialogs = std::make_unique<CategoryDialogs>(*panes, store, session, prompter);
    }
    void TearDown() override
    {
        dialogs.reset();
        BrowseTest::TearDown();
    }
    // A category made through the tree, so that the tree shows it.
    qint64 newCategory(const QString& name)
    {
        selectCategory(0);
        names.enqueue(name);
        panes->newCategory();
        return store.scalar("SELECT max(ROWID) FROM CATEGORIES WHERE CatName=?", {name}).toLongLong();
    }
    QString rule(qint64 cat) { return store.scalar("SELECT PURGEOPTS FROM CATEGORIES WHERE ROWID=?", {cat}).toString(); }
    std::unique_ptr<CategoryDialogs> dialogs;
};

TEST_F(CategoryDialogsTest, PropertiesWriteTheRuleTheBoxesStandFor)
{
    struct Case {
        const char* label;
        const char* stored;
        std::function<void(TfrmCatProps&)> edit;
        bool ok;
        const char* written;
        QList<MsgResult> answers = {};
    };
    const std::vector<Case> cases = {
        {"untouched D00007 opens with 7", "D00007", [](TfrmCatProps& d) {
             EXPECT_TRUE(d.chkDays()->isChecked());
             EXPECT_EQ(d.txtDays()->text(), "7");
             EXPECT_TRUE(d.txtDays()->isEnabled());
             EXPECT_FALSE(d.txtLatest()->isEnabled());
         }, true, "D00007"},
        {"Keep the latest", "D00007", [](TfrmCatProps& d) { d.chkLatest()->click(); }, true, "L00100"},
        {"nothing ticked", "L00050", [](TfrmCatProps& d) { d.chkLatest()->click(); }, true, "N00000"},
        {"123456 days", "N00000", [](TfrmCatProps& d) {
             d.chkDays()->click();
             EXPECT_EQ(d.txtDays()->text(), "30");
             d.txtDays()->clear();
             QTest::keyClicks(d.txtDays(), "12a3-456");
         }, true, "D12345"},
        {"Never unticks and empties", "L00020", [](TfrmCatProps& d) {
             d.chkNever()->click();
             EXPECT_FALSE(d.chkLatest()->isChecked());
             EXPECT_TRUE(d.txtLatest()->text().isEmpty());
             EXPECT_FALSE(d.txtLatest()->isEnabled());
         }, true, "N00000"},
        {"Cancel after changes", "D00007", [](TfrmCatProps& d) { d.chkLatest()->click(); }, false, "D00007"},
        {"an emptied box is refused", "D00007", [](TfrmCatProps& d) { d.txtDays()->clear(); }, false, "D00007"},
        {"a deliberate 0, declined", "D00007", [](TfrmCatProps& d) { d.txtDays()->setText("0"); }, false, "D00007",
         {MsgResult::No}},
        {"a deliberate 0, confirmed", "L00007", [](TfrmCatProps& d) { d.txtLatest()->setText("00"); }, true, "L00000",
         {MsgResult::Yes}},
    };
    const qint64 cat = addCategory("Work", 0);
    session.currentCategoryId = cat;
    for (const Case& c : cases) {
        store.exec("UPDATE CATEGORIES SET PURGEOPTS=? WHERE ROWID=?", {QString(c.stored), cat});
        prompter.shown.clear();
        for (MsgResult a : c.answers)
            prompter.answers.enqueue(a);
        dialogs->runCatProps = [&](TfrmCatProps& d) {
            c.edit(d);
            if (!c.ok && QString(c.label).startsWith("Cancel"))
                return int(QDialog::Rejected);
            d.accept();
            return d.result();
        };
        dialogs->categoryProperties();
        EXPECT_EQ(rule(cat), c.written) << c.label;
        if (QString(c.label).contains("emptied"))
            EXPECT_EQ(prompter.lastText(), "Please enter the number of days.") << c.label;
        if (QString(c.label).contains("deliberate"))
            EXPECT_TRUE(prompter.lastText().contains("deletes every clip of the category at the next start"))
                << c.label;
    }
}

TEST_F(CategoryDialogsTest, SetDefaultFromTheTrayPicker)
{
    const qint64 work = newCategory("Work");
    const qint64 oldDefault = session.defaultCategoryId;
    ASSERT_NE(oldDefault, 0);
    auto chooseAndRun = [this](qint64 id) {
        dialogs->runPicker = [id](TfrmMoveClip& picker) {
            EXPECT_EQ(picker.windowTitle(), "Set Default Category");
            EXPECT_TRUE(selectInPicker(picker, id));
            picker.chooseSelected();
            return picker.result();
        };
        dialogs->setDefaultCategory();
    };
    // The Trash and the root change nothing.
    for (qint64 id : {session.trashCategoryId, qint64(0)}) {
        chooseAndRun(id);
        EXPECT_EQ(session.defaultCategoryId, oldDefault);
        EXPECT_EQ(readSetting(store, "DefCat40"), QString::number(oldDefault));
    }
    EXPECT_TRUE(prompter.shown.isEmpty());

    chooseAndRun(work);
    EXPECT_EQ(session.defaultCategoryId, work);
    EXPECT_EQ(readSetting(store, "DefCat40"), QString::number(work));
    EXPECT_EQ(cats().findById(work)->role, CategoryRole::Default);
    EXPECT_EQ(cats().findById(oldDefault)->role, CategoryRole::Normal);

    // Survives a restart.
    dialogs.reset();
    session = SessionState{};
    start();
    EXPECT_EQ(session.defaultCategoryId, work);
    EXPECT_EQ(cats().findById(work)->role, CategoryRole::Default);
}

TEST_F(CategoryDialogsTest, MoveLastClipFilesTheSelectedClipAndASecondPickerIsIgnored)
{
    const qint64 work = newCategory("Work");
    const qint64 def = session.defaultCategoryId;
    const qint64 clip = addClip(def, "newest");
    selectCategory(def);
    panes->reloadClipList();
    selectRows({0});
    ASSERT_EQ(panes->selectedClipId(), clip);

    int runs = 0;
    dialogs->runPicker = [&](TfrmMoveClip& picker) {
        ++runs;
        EXPECT_EQ(picker.windowTitle(), "Move Last Clip to ...");
        EXPECT_TRUE(dialogs->pickerOpen());
        // Both tray commands while this one is open do nothing.
        dialogs->moveLastClip();
        dialogs->setDefaultCategory();
        // Every category is expanded in the copy.
        EXPECT_TRUE(picker.tree()->isExpanded(picker.tree()->model()->index(0, 0)));
        EXPECT_TRUE(selectInPicker(picker, work));
        picker.chooseSelected();
        return picker.result();
    };
    dialogs->moveLastClip();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(dialogs->pickerOpen());
    EXPECT_EQ(count("SELECT CatID FROM CLIPDATA WHERE ROWID=?", {clip}), work);
    EXPECT_FALSE(listNames().contains("newest"));

    // No node selected: nothing happens and the picker stays open.
    dialogs->runPicker = [&](TfrmMoveClip& picker) {
        picker.tree()->clearSelection();
        picker.tree()->selectionModel()->clearCurrentIndex();
        picker.chooseSelected();
        EXPECT_EQ(picker.chosen(), nullptr);
        return int(QDialog::Rejected);
    };
    dialogs->moveLastClip();
    EXPECT_EQ(count("SELECT CatID FROM CLIPDATA WHERE ROWID=?", {clip}), work);
}

TEST(CategoryPickerPlace, BottomRightAtThePointerInsideTheWorkArea)
{
    const QRect area(0, 30, 1024, 738); // a panel at the top
    const QSize size(160, 180);
    struct Case {
        QPoint pointer;
        QPoint expected;
    } cases[] = {
        {{500, 400}, {340, 220}},  // room above and left
        {{1020, 765}, {860, 585}}, // the bottom-right corner
        {{50, 40}, {0, 30}},       // near the top-left: kept inside
        {{1023, 10}, {863, 30}},   // on the panel
        {{2000, 2000}, {864, 588}},// beyond the screen
    };
    for (const Case& c : cases)
        EXPECT_EQ(TfrmMoveClip::placeAtPointer(c.pointer, size, area), c.expected) << c.pointer.x() << "," << c.pointer.y();
}

TEST_F(CategoryDialogsTest, Screenshots)
{
    newCategory("Work");
    newCategory("Letters");
    TfrmCatProps props(prompter);
    props.setRule("D00030");
    saveShot(props, "category-properties.png");
    TfrmMoveClip picker(TfrmMoveClip::Mode::SetDefault, cats());
    saveShot(picker, "tray-picker.png");
}
