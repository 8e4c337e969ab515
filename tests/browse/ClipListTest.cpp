// The clip list: loading, sorting, deleting, the Trash, drops, signals.
#include "BrowseFixture.h"

#include "browse/BrowseMime.h"
#include "browse/ClipCommands.h"
#include "TestSupport.h"

#include <QAction>
#include <QHeaderView>
#include <QSignalSpy>

#include <functional>
#include <optional>
#include <QTest>

using namespace cb;
using browsetest::BrowseTest;

namespace {

class ClipListTest : public BrowseTest {
protected:
    qint64 cat = 0;
    QList<qint64> ids; // oldest first

    // A category "Box" with the given clips (oldest first), on display.
    void showClips(const QStringList& clipNames)
    {
        start();
        cat = addCategory("Box", 0);
        for (const QString& n : clipNames)
            ids << addClip(cat, n);
        store.exec("DELETE FROM CATS");
        start();
        selectCategory(cat);
    }
};

QString storedDate(int y, int m, int d, int h, int min, int s)
{
    return clipDateText(QDateTime(QDate(y, m, d), QTime(h, min, s)));
}

} // namespace

TEST_F(ClipListTest, ListsNewestFirstWithCountText)
{
    start();
    cat = addCategory("Box", 0);
    ids << addClip(cat, "first") << addClip(cat, "second", 12, {}, "Bitmap", "1A");
    store.exec("UPDATE CLIPDATA SET URL='https://example.org/x' WHERE ROWID=?", {ids[0]});
    store.exec("DELETE FROM CATS");
    start();
    QSignalSpy spy(panes.get(), &BrowsePanes::statusText);
    selectCategory(cat);
    EXPECT_EQ(listNames(), (QStringList{"second", "first"}));
    ASSERT_FALSE(spy.isEmpty());
    QString third;
    for (const QList<QVariant>& call : spy)
        if (call[0].toInt() == 2)
            third = call[1].toString();
    EXPECT_EQ(third, "Box - 2 items     ");
    EXPECT_EQ(clips().index(0, ClipListModel::SizeCol).data().toString(), "12");
    EXPECT_EQ(clips().index(0, ClipListModel::TypeCol).data().toString(), "Bitmap");
    EXPECT_EQ(clips().index(0, ClipListModel::HotkeyCol).data().toString(), "1A");
    EXPECT_EQ(clips().index(0, ClipListModel::IdCol).data().toString(), QString::number(ids[1]));
    EXPECT_TRUE(list()->isColumnHidden(ClipListModel::IdCol));
    EXPECT_EQ(clips().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Name");
    EXPECT_EQ(clips().headerData(6, Qt::Horizontal, Qt::DisplayRole).toString(), "Hotkey");
    // The URL cell is a link in URLColor; with DisableURLs it is plain.
    const QModelIndex url = clips().index(1, ClipListModel::UrlCol);
    EXPECT_EQ(url.data(Qt::ForegroundRole).value<QColor>(), prefs.linkColor());
    EXPECT_EQ(clipIconKind("Text", " https://a "), ClipIconKind::Url);
    EXPECT_EQ(clipIconKind(" Bitmap ", "  "), ClipIconKind::Bitmap);
    prefs.disableUrls = true;
    panes->applyPreferences();
    EXPECT_FALSE(url.data(Qt::ForegroundRole).isValid());

    // An empty category reads "<name> - 0 items     "; HotKey Items Only filters.
    EXPECT_EQ(clipCountText("Empty", 0), "Empty - 0 items     ");
    panes->action("mnuHotkeyOnly")->setChecked(true);
    EXPECT_EQ(listNames(), (QStringList{"second"}));
    panes->action("mnuHotkeyOnly")->setChecked(false);
    EXPECT_EQ(clips().rowCount(), 2);
}

TEST_F(ClipListTest, AfterASearchAReloadListsTheSelectedCategory)
{
    start();
    cat = addCategory("Box", 0);
    const qint64 plain = addClip(cat, "plain");
    addClip(cat, "keyed", 1, {}, "Text", "1A");
    const qint64 atRoot = addClip(0, "root keyed", 1, {}, "Text", "2B");
    store.exec("DELETE FROM CATS");
    start();
    selectCategory(cat);
    ASSERT_EQ(listNames(), (QStringList{"keyed", "plain"}));

    // HotKey Items Only and a clip moved away (Move Last Clip) both reload.
    const std::function<void()> reloads[] = {
        [&] { panes->setHotkeyItemsOnly(true); },
        [&] { panes->reloadClipList(); },
    };
    const QStringList expected[] = {{"keyed"}, {"keyed", "plain"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        panes->setHotkeyItemsOnly(false);
        panes->showSearchResults({*readClip(store, atRoot), *readClip(store, plain)});
        reloads[i]();
        EXPECT_FALSE(clips().showsSearchResults());
        EXPECT_EQ(clips().categoryId(), cat);
        EXPECT_EQ(listNames(), expected[i]);
        EXPECT_EQ(session.currentCategoryId, cat);
    }
}

TEST_F(ClipListTest, DeletingNonAdjacentRowsMovesExactlyThoseToTheTrash)
{
    showClips({"c0", "c1", "c2", "c3", "c4", "c5"});
    ASSERT_EQ(listNames(), (QStringList{"c5", "c4", "c3", "c2", "c1", "c0"}));
    EXPECT_FALSE(panes->action("mnuEmptyTrash")->isEnabled());
    session.lastClipboardText = "something";
    selectRows({1, 3, 5});
    QSignalSpy shown(panes.get(), &BrowsePanes::clipSelected);
    panes->deleteSelectedClips();
    EXPECT_EQ(listNames(), (QStringList{"c5", "c3", "c1"}));
    for (const QString& n : {"c4", "c2", "c0"})
        EXPECT_EQ(count("SELECT CatID FROM CLIPDATA WHERE Name=?", {QString(n)}), 1) << n.toStdString();
    for (const QString& n : {"c5", "c3", "c1"})
        EXPECT_EQ(count("SELECT CatID FROM CLIPDATA WHERE Name=?", {QString(n)}), cat);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BLOBS"), 7); // content stays (6 + welcome)
    EXPECT_TRUE(panes->action("mnuEmptyTrash")->isEnabled());
    EXPECT_TRUE(session.lastClipboardText.isEmpty());
    // The row now at the first deleted index is selected and shown.
    EXPECT_EQ(list()->firstSelectedRow(), 1);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last()[0].toLongLong(), clips().clipIdAt(1));

    // Deleting the last row selects row 0.
    selectRows({2});
    panes->deleteSelectedClips();
    EXPECT_EQ(list()->firstSelectedRow(), 0);
}

TEST_F(ClipListTest, DeletingInsideTheTrashRemovesRowsAndContent)
{
    showClips({"keep", "gone1", "gone2"});
    selectRows({0, 1});
    panes->deleteSelectedClips();
    selectCategory(1);
    ASSERT_EQ(listNames(), (QStringList{"gone2", "gone1"}));
    selectRows({0, 1});
    panes->deleteSelectedClips();
    EXPECT_EQ(clips().rowCount(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIPDATA WHERE ROWID IN (?,?)", {ids[1], ids[2]}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BLOBS WHERE ClipID IN (?,?)", {ids[1], ids[2]}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BLOBS WHERE ClipID=?", {ids[0]}), 1);
    EXPECT_FALSE(panes->action("mnuEmptyTrash")->isEnabled());
}

TEST_F(ClipListTest, EmptyTrashAsksAndNoChangesNothing)
{
    showClips({"a", "b"});
    selectRows({0, 1});
    panes->deleteSelectedClips();
    selectCategory(1);
    prompter.answers.enqueue(MsgResult::No);
    panes->emptyTrash();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.lastText(), "Are you sure you want to permanently remove all items from the trash.");
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Question);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIPDATA WHERE CatID=1"), 2);
    EXPECT_EQ(clips().rowCount(), 2);
    EXPECT_TRUE(panes->action("mnuEmptyTrash")->isEnabled());

    prompter.answers.enqueue(MsgResult::Yes);
    panes->emptyTrash();
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIPDATA WHERE CatID=1"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BLOBS WHERE ClipID IN (?,?)", {ids[0], ids[1]}), 0);
    EXPECT_EQ(clips().rowCount(), 0);
    EXPECT_FALSE(panes->action("mnuEmptyTrash")->isEnabled());
    // Empty Trash is enabled at start when the Trash holds clips.
    addClip(1, "in the trash");
    start();
    EXPECT_TRUE(panes->action("mnuEmptyTrash")->isEnabled());
}

TEST_F(ClipListTest, SortingByTheListsOwnComparisons)
{
    start();
    cat = addCategory("Box", 0);
    // Dates whose text order differs from their time order.
    addClip(cat, "banana", 10, storedDate(2025, 12, 31, 23, 0, 0));
    addClip(cat, "Apple", 9, storedDate(2026, 1, 2, 8, 0, 0));
    addClip(cat, "cherry", 100, storedDate(2024, 6, 15, 12, 30, 0));
    addClip(cat, "apple pie", 2, storedDate(2026, 1, 2, 7, 59, 59));
    store.exec("DELETE FROM CATS");
    start();
    selectCategory(cat);
    QHeaderView* header = list()->header();

    auto click = [&](int section) { emit header->sectionClicked(section); };
    click(ClipListModel::NameCol); // first click on Name: Z to A
    EXPECT_EQ(listNames(), (QStringList{"cherry", "banana", "apple pie", "Apple"}));
    click(ClipListModel::NameCol);
    EXPECT_EQ(listNames(), (QStringList{"Apple", "apple pie", "banana", "cherry"}));
    click(ClipListModel::SizeCol); // numeric, smallest first
    EXPECT_EQ(listNames(), (QStringList{"apple pie", "Apple", "banana", "cherry"}));
    click(ClipListModel::DateCol);
    EXPECT_EQ(listNames(), (QStringList{"cherry", "banana", "apple pie", "Apple"}));
    click(ClipListModel::DateCol);
    EXPECT_EQ(listNames(), (QStringList{"Apple", "apple pie", "banana", "cherry"}));
}

TEST(ClipListDates, QuickOrderKeyAgreesWithTheStoredDateAcrossLocales)
{
    const QDateTime times[] = {QDateTime(QDate(2026, 1, 2), QTime(0, 0, 1)),
                               QDateTime(QDate(2026, 1, 2), QTime(12, 0, 0)),
                               QDateTime(QDate(2026, 1, 2), QTime(12, 59, 59)),
                               QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))};
    for (const char* name : {"en_US", "de_DE", "ja_JP", "ar_EG", "ko_KR"}) {
        const cbtest::DefaultLocaleScope locale{QLocale(QString::fromLatin1(name))};
        std::optional<qint64> prev;
        for (const QDateTime& t : {times[3], times[0], times[1], times[2]}) {
            const QString stored = clipDateText(t);
            const qint64 key = ClipListModel::dateOrderKey(stored);
            // Every stored date is readable, and later moments sort later.
            EXPECT_NE(key, std::numeric_limits<qint64>::min()) << name << " " << stored.toStdString();
            if (prev)
                EXPECT_GT(key, *prev) << name << " " << stored.toStdString();
            EXPECT_EQ(ClipListModel::dateOrderKey(clipDateText(t)), key);
            prev = key;
        }
        EXPECT_EQ(ClipListModel::dateOrderKey("not a date"), std::numeric_limits<qint64>::min());
    }
}

TEST_F(ClipListTest, DroppingClipsOnACategoryMovesThem)
{
    showClips({"a", "b", "c"});
    const qint64 other = addCategory("Other", 0);
    cats().appendChild(cats().rootNode(), makeCategoryNode(other, 0, "Other"));
    selectRows({0, 2});
    std::unique_ptr<QMimeData> mime(makeClipDragMime({cat, {clips().clipIdAt(0), clips().clipIdAt(2)}}));
    // Refused onto the root and onto the category they come from.
    EXPECT_FALSE(tree()->canDrop(mime.get(), cats().rootNode()));
    EXPECT_FALSE(tree()->canDrop(mime.get(), cats().findById(cat)));
    ASSERT_TRUE(tree()->canDrop(mime.get(), cats().findById(1)));
    tree()->drop(mime.get(), cats().findById(other));
    EXPECT_EQ(listNames(), (QStringList{"b"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIPDATA WHERE CatID=?", {other}), 2);
    // A drop of something else is never taken.
    QMimeData text;
    text.setText("hello");
    EXPECT_FALSE(tree()->canDrop(&text, cats().findById(other)));
}

TEST_F(ClipListTest, NewClipOfTheShownCategoryGoesOnTopAndIsShown)
{
    showClips({"old"});
    QSignalSpy shown(panes.get(), &BrowsePanes::clipSelected);
    editCache.setPlainText("fresh text", QFont());
    StoreRequest req;
    req.name = "fresh";
    req.size = 10;
    req.type = "Text";
    req.categoryId = cat;
    const qint64 id = creator->storeNewClip(req);
    EXPECT_EQ(listNames(), (QStringList{"fresh", "old"}));
    EXPECT_EQ(list()->firstSelectedRow(), 0);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last()[0].toLongLong(), id);
    // A clip of another category does not appear.
    req.categoryId = 2;
    creator->storeNewClip(req);
    EXPECT_EQ(clips().rowCount(), 2);
}

TEST_F(ClipListTest, DoubleClickAndEnterFollowDblClick)
{
    showClips({"x"});
    selectRows({0});
    QSignalSpy props(panes.get(), &BrowsePanes::openProperties);
    QSignalSpy copy(panes.get(), &BrowsePanes::copyClip);
    prefs.dblClick = 1;
    QTest::keyClick(list(), Qt::Key_Return);
    prefs.dblClick = 2;
    emit list()->doubleClicked(clips().index(0, 0));
    QTest::keyClick(list(), Qt::Key_Enter, Qt::KeypadModifier);
    prefs.dblClick = 0;
    QTest::keyClick(list(), Qt::Key_Return);
    ASSERT_EQ(props.size(), 1);
    EXPECT_EQ(props[0][0].toLongLong(), ids[0]);
    EXPECT_EQ(copy.size(), 2);

    // Select All, and the Delete key on the list.
    panes->selectAllClips();
    EXPECT_EQ(panes->selectedClipIds(), (QList<qint64>{ids[0]}));
    QTest::keyClick(list(), Qt::Key_Delete);
    EXPECT_EQ(clips().rowCount(), 0);
    EXPECT_FALSE(panes->action("popDetDel")->isEnabled());
}

TEST_F(ClipListTest, CaptionsDropWhiteSpaceAndControlCharactersAtTheEnds)
{
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"\r\nFirst words", "First words"},
        {"  \t padded  \t", "padded"},
        {"\x01\x02 control \x7f", "control"},
        {"inner\r\nbreak", "inner  break"},
        {"plain", "plain"},
        {" \r\n ", ""},
    };
    QStringList names;
    for (const auto& c : cases)
        names << QString::fromLatin1(c.stored);
    showClips(names);
    ASSERT_EQ(clips().rowCount(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        // Newest first: the last case is row 0.
        const int row = clips().rowCount() - 1 - i;
        EXPECT_EQ(clips().index(row, ClipListModel::NameCol).data().toString(), QString::fromLatin1(cases[i].shown))
            << i;
        // The stored name itself stays as it was.
        EXPECT_EQ(clips().rowAt(row).name, QString::fromLatin1(cases[i].stored)) << i;
    }
}

TEST_F(ClipListTest, AppendedClipRefreshesItsRowAndTheViewer)
{
    showClips({});
    editCache.setRich(true);
    editCache.setPlainText("first", QFont());
    StoreRequest req;
    req.name = "first";
    req.type = "Text";
    req.categoryId = cat;
    const qint64 id = creator->storeNewClip(req);
    ASSERT_EQ(clips().rowCount(), 1);
    list()->selectSingleRow(0);
    const qint64 sizeBefore = clips().rowAt(0).size;

    QSignalSpy shown(panes.get(), &BrowsePanes::clipSelected);
    creator->setAppendMode(true);
    editCache.setPlainText("second, a longer line of text", QFont());
    ASSERT_EQ(creator->storeNewClip(req), id);
    EXPECT_EQ(clips().rowCount(), 1);
    EXPECT_EQ(clips().rowAt(0).size, readClip(store, id)->size);
    EXPECT_GT(clips().rowAt(0).size, sizeBefore);
    EXPECT_EQ(clips().index(0, ClipListModel::SizeCol).data().toString(), QString::number(clips().rowAt(0).size));
    // The viewer is told to show the clip afresh.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last()[0].toLongLong(), id);
}

TEST_F(ClipListTest, DraggingAClipOutOfTheTrashKeepsTheTreeAsItWas)
{
    showClips({"keep"});
    const qint64 parent = addCategory("Parent", 0);
    const qint64 child = addCategory("Child", parent);
    store.exec("DELETE FROM CATS");
    start();
    tree()->expandAll();
    const qint64 trash = session.trashCategoryId;
    const qint64 trashed = addClip(trash, "rescued");
    selectCategory(trash);
    ASSERT_EQ(listNames(), QStringList{"rescued"});
    selectRows({0});
    std::unique_ptr<QMimeData> mime(makeClipDragMime({trash, {trashed}}));
    ASSERT_TRUE(tree()->canDrop(mime.get(), cats().findById(child)));
    tree()->drop(mime.get(), cats().findById(child));
    EXPECT_EQ(count("SELECT CatID FROM CLIPDATA WHERE ROWID=?", {trashed}), child);
    EXPECT_TRUE(tree()->isExpanded(cats().indexOf(cats().findById(parent))));
    EXPECT_TRUE(tree()->isExpanded(cats().indexOf(cats().rootNode())));
}
