// The lazily read clip list against the whole category read into memory and
// sorted the way the list always sorted: same rows, same order for every
// column and direction, same selection after delete, drag and a new clip.
#include "BrowseFixture.h"

#include "browse/BrowseMime.h"
#include "browse/ClipCommands.h"
#include "browse/ClipListModel.h"

#include <sqlite3.h>

#include <QHeaderView>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <algorithm>

using namespace cb;
using browsetest::BrowseTest;

namespace {

constexpr int kClips = 3000;
constexpr int kPage = 37; // many pages, none aligned with anything

struct RefRow {
    qint64 id = 0;
    QString name, date, window, type, url, hotkey;
    qint64 size = 0;
};

// The comparison the list has always used: ASCII letters upper-cased, then
// code unit by code unit.
int compareAsciiUpper(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        ushort x = a[i].unicode(), y = b[i].unicode();
        if (x >= 'a' && x <= 'z')
            x -= 32;
        if (y >= 'a' && y <= 'z')
            y -= 32;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A display form of hotkeys that orders differently from the stored text.
QString hotkeyForm(const QString& chars)
{
    if (chars.isEmpty())
        return {};
    QString r = chars;
    std::reverse(r.begin(), r.end());
    return QStringLiteral("K-") + r;
}

class LazyClipListTest : public BrowseTest {
protected:
    qint64 cat = 0;
    qint64 other = 0;

    void SetUp() override
    {
        BrowseTest::SetUp();
        cat = addCategory("Big", 0);
        other = addCategory("Other", 0);
        fill();
    }

    // Ties in every column, several scripts, empty and NULL texts, unreadable
    // dates, a few hotkeys, and clips of another category in between.
    void fill()
    {
        QRandomGenerator rng(18);
        const QStringList words = {"apple", "Apple", "APPLE pie", "banana", "_under", "[bracket", "zebra",
                                   "Été", "жёлтый", "中文", "emoji 😀", " lead", ""};
        const QStringList windows = {"Editor", "editor", "Terminal", "", "Браузер"};
        const QStringList types = {"Text", "RTF", "Bitmap", "Metafile", "Drop Files"};
        const QStringList hotkeys = {"1A", "4B", "F5", "5Q", "2Z", "6C"};
        const QDateTime base(QDate(2024, 3, 1), QTime(0, 0, 0));
        ClipStore::Transaction tx(store);
        for (int i = 0; i < kClips + kClips / 4; ++i) {
            ClipRecord r;
            r.catId = i % 5 == 4 ? other : cat;
            const int w = int(rng.bounded(words.size()));
            r.name = words[w] + (rng.bounded(3) == 0 ? QString() : QStringLiteral(" %1").arg(rng.bounded(40)));
            r.size = rng.bounded(10) == 0 ? rng.bounded(1000000) : rng.bounded(40);
            r.date = rng.bounded(100) == 0 ? QStringLiteral("not a date")
                                           : clipDateText(base.addSecs(qint64(rng.bounded(600)) * 3607));
            r.window = windows[int(rng.bounded(windows.size()))];
            r.type = types[int(rng.bounded(types.size()))];
            r.url = rng.bounded(5) == 0 ? QStringLiteral("https://example.org/%1").arg(rng.bounded(30)) : QString();
            r.hotkeyChars = rng.bounded(30) == 0 ? hotkeys[int(rng.bounded(hotkeys.size()))] : QString();
            insertClip(store, r, QByteArray("x"));
        }
        // Texts another program left NULL.
        store.exec("UPDATE CLIPDATA SET Name = NULL, Window = NULL, URL = NULL WHERE ROWID % 97 = 0");
        tx.commit();
    }

    std::vector<RefRow> readAll(qint64 category) const
    {
        std::vector<RefRow> rows;
        Query q = store.query("SELECT ROWID, Name, Size, Date, Window, Type, URL, HotkeyChars FROM CLIPDATA "
                              "WHERE CatID = ? ORDER BY ROWID DESC",
                              {category});
        while (q.next())
            rows.push_back({q.int64(0), q.text(1), q.text(3), q.text(4), q.text(5), q.text(6), q.text(7), q.int64(2)});
        return rows;
    }

    // The whole category sorted in memory: stable from newest first,
    // descending as the exact reverse.
    std::vector<qint64> reference(int key, bool descending) const
    {
        std::vector<RefRow> rows = readAll(cat);
        auto text = [key](const RefRow& r) -> QString {
            switch (key) {
            case 0: return r.name;
            case 3: return r.window;
            case 4: return r.type;
            case 5: return r.url;
            default: return hotkeyForm(r.hotkey);
            }
        };
        if (key == 1)
            std::stable_sort(rows.begin(), rows.end(), [](const RefRow& a, const RefRow& b) { return a.size < b.size; });
        else if (key == 2)
            std::stable_sort(rows.begin(), rows.end(), [](const RefRow& a, const RefRow& b) {
                return ClipListModel::dateOrderKey(a.date) < ClipListModel::dateOrderKey(b.date);
            });
        else if (key >= 0)
            std::stable_sort(rows.begin(), rows.end(),
                             [&](const RefRow& a, const RefRow& b) { return compareAsciiUpper(text(a), text(b)) < 0; });
        if (descending)
            std::reverse(rows.begin(), rows.end());
        std::vector<qint64> ids;
        for (const RefRow& r : rows)
            ids.push_back(r.id);
        return ids;
    }

    static QString lastCount(const QSignalSpy& status)
    {
        for (qsizetype i = status.size() - 1; i >= 0; --i)
            if (status[i][0].toInt() == 2)
                return status[i][1].toString();
        return {};
    }

    std::vector<qint64> listed(const ClipListModel& m) const
    {
        std::vector<qint64> ids;
        for (int i = 0; i < m.rowCount(); ++i)
            ids.push_back(m.clipIdAt(i));
        return ids;
    }
};

TEST_F(LazyClipListTest, EveryOrderListsTheSameRowsAsTheWholeCategorySorted)
{
    for (int key = -1; key <= 6; ++key) {
        for (bool descending : {false, true}) {
            if (key < 0 && descending)
                continue;
            SCOPED_TRACE(testing::Message() << "key " << key << (descending ? " descending" : " ascending"));
            const std::vector<qint64> expected = reference(key, descending);
            ClipListModel m;
            m.setPageSize(kPage);
            m.setHotkeyFormatter(hotkeyForm);
            m.load(store, cat, false);
            ASSERT_TRUE(m.isLazy());
            if (key >= 0)
                m.sortByKey(key, descending);
            const int n = int(expected.size());
            ASSERT_EQ(m.rowCount(), n);
            // Jumps first (the end, the middle, back), so pages are found from
            // either end and from anchors, then every row in turn.
            std::vector<int> probes = {n - 1, 0, n / 2, n / 2 - 1, n - kPage - 3, n / 3, 2 * n / 3 + 5, 1};
            QRandomGenerator rng(uint(key + 7));
            for (int i = 0; i < 60; ++i)
                probes.push_back(int(rng.bounded(n)));
            for (int row : probes)
                ASSERT_EQ(m.clipIdAt(row), expected[size_t(row)]) << "row " << row;
            // Rows of clips not in memory: counted on the index for a few,
            // one walk for many.
            ClipListModel fresh;
            fresh.setPageSize(kPage);
            fresh.setHotkeyFormatter(hotkeyForm);
            fresh.load(store, cat, false);
            if (key >= 0)
                fresh.sortByKey(key, descending);
            for (int row : {n - 1, n / 2, 1})
                EXPECT_EQ(fresh.rowOfClip(expected[size_t(row)]), row);
            std::vector<qint64> many;
            std::vector<int> manyRows;
            for (int row = 5; row < n; row += n / 20) {
                many.push_back(expected[size_t(row)]);
                manyRows.push_back(row);
            }
            many.push_back(-5); // not listed
            manyRows.push_back(-1);
            EXPECT_EQ(fresh.rowsOfClips(many), manyRows);
            EXPECT_EQ(listed(m), expected);
            // Backwards from the end, on a fresh list.
            ClipListModel back;
            back.setPageSize(kPage);
            back.setHotkeyFormatter(hotkeyForm);
            back.load(store, cat, false);
            if (key >= 0)
                back.sortByKey(key, descending);
            for (int row = n - 1; row >= 0; --row)
                ASSERT_EQ(back.clipIdAt(row), expected[size_t(row)]) << "row " << row;
            // Memory stays a few pages, whatever was read.
            EXPECT_LE(back.pagesInMemory(), 12);
        }
    }
}

// The last rows read down from the row above them: the engine is to seek to
// that row, not walk every newer row of the category (ties included). Counted
// in the engine's steps, which do not depend on the machine.
TEST_F(LazyClipListTest, ReadingDownFromAKnownRowSeeksToIt)
{
    int steps = 0;
    for (int key : {-1, 4}) { // newest first; by Type, where most rows tie
        SCOPED_TRACE(key);
        ClipListModel m;
        m.setPageSize(kPage);
        m.load(store, cat, false);
        if (key >= 0)
            m.sortByKey(key, false);
        const int n = m.rowCount();
        ASSERT_GT(n % kPage, 0);
        const int lastOfPageBefore = n - n % kPage - 1;
        // The page before the last is read up from the end; the last one down from it.
        ASSERT_NE(m.clipIdAt(lastOfPageBefore), 0);
        sqlite3_progress_handler(
            store.handle(), 1, [](void* p) { return ++*static_cast<int*>(p), 0; }, &steps);
        steps = 0;
        const qint64 last = m.clipIdAt(n - 1);
        sqlite3_progress_handler(store.handle(), 0, nullptr, nullptr);
        EXPECT_EQ(last, reference(key, false).back());
        EXPECT_LT(steps, 50 * kPage) << "the category has " << n << " rows";
    }
}

TEST_F(LazyClipListTest, CellsMatchTheStoredRow)
{
    ClipListModel m;
    m.setPageSize(kPage);
    m.load(store, cat, false);
    m.sortByKey(2, false);
    const std::vector<RefRow> all = readAll(cat);
    for (int row : {0, 500, 1999, m.rowCount() - 1}) {
        const ClipListRow r = m.rowAt(row);
        const auto it = std::find_if(all.begin(), all.end(), [&](const RefRow& x) { return x.id == r.id; });
        ASSERT_NE(it, all.end());
        EXPECT_EQ(r.name, it->name);
        EXPECT_EQ(r.size, it->size);
        EXPECT_EQ(r.date, it->date);
        EXPECT_EQ(r.window, it->window);
        EXPECT_EQ(r.type, it->type);
        EXPECT_EQ(r.url, it->url);
        EXPECT_EQ(r.hotkeyChars, it->hotkey);
        EXPECT_EQ(m.data(m.index(row, ClipListModel::IdCol)).toString(), QString::number(r.id));
    }
}

TEST_F(LazyClipListTest, SelectionAfterDeleteDragAndNewClipMatchesTheWholeList)
{
    start();
    clips().setPageSize(kPage);
    panes->setHotkeyFormatter(hotkeyForm);
    QSignalSpy status(panes.get(), &BrowsePanes::statusText);
    selectCategory(cat);
    ASSERT_TRUE(clips().isLazy());
    EXPECT_EQ(lastCount(status), clipCountText("Big", qint64(readAll(cat).size())));
    emit list()->header()->sectionClicked(ClipListModel::SizeCol); // ascending size
    std::vector<qint64> expected = reference(1, false);
    ASSERT_EQ(listed(clips()), expected);

    auto without = [](std::vector<qint64> ids, std::vector<int> rows) {
        std::sort(rows.rbegin(), rows.rend());
        for (int r : rows)
            ids.erase(ids.begin() + r);
        return ids;
    };

    // Delete: rows on several pages; the row now at the first one is selected.
    selectRows({5, 40, 41, 1000, 2500});
    panes->deleteSelectedClips();
    expected = without(expected, {5, 40, 41, 1000, 2500});
    EXPECT_EQ(listed(clips()), expected);
    EXPECT_EQ(list()->selectedRowNumbers(), (QList<int>{5}));
    EXPECT_EQ(panes->selectedClipId(), expected[5]);
    EXPECT_EQ(lastCount(status), clipCountText("Big", qint64(expected.size())));
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIPDATA WHERE CatID=?", {session.trashCategoryId}), 5);

    // Drag: the dropped clips leave the list, the others stay in place.
    const std::vector<int> dragged = {0, kPage, 2 * kPage + 1, int(expected.size()) - 1};
    selectRows({0, kPage, 2 * kPage + 1, int(expected.size()) - 1});
    ClipDrag drag{cat, {}};
    for (int r : dragged)
        drag.clipIds << expected[size_t(r)];
    std::unique_ptr<QMimeData> mime(makeClipDragMime(drag));
    cats().appendChild(cats().rootNode(), makeCategoryNode(other, 0, "Other"));
    tree()->drop(mime.get(), cats().findById(other));
    expected = without(expected, dragged);
    EXPECT_EQ(listed(clips()), expected);
    for (qint64 id : panes->selectedClipIds())
        EXPECT_FALSE(drag.clipIds.contains(id));
    EXPECT_EQ(lastCount(status), clipCountText("Big", qint64(expected.size())));

    // A new clip stands on top, selected, whatever the order.
    editCache.setPlainText("fresh text", QFont());
    StoreRequest req;
    req.name = "zzz fresh";
    req.size = 999999999;
    req.type = "Text";
    req.categoryId = cat;
    const qint64 fresh = creator->storeNewClip(req);
    expected.insert(expected.begin(), fresh);
    EXPECT_EQ(listed(clips()), expected);
    EXPECT_EQ(list()->selectedRowNumbers(), (QList<int>{0}));
    EXPECT_EQ(lastCount(status), clipCountText("Big", qint64(expected.size())));

    // Select All takes every row, in list order.
    panes->selectAllClips();
    const QList<qint64> all = panes->selectedClipIds();
    EXPECT_EQ(std::vector<qint64>(all.begin(), all.end()), expected);

    // A sort keeps the selected clips selected, wherever they now stand.
    selectRows({3, 700, 701});
    const QList<qint64> chosen = panes->selectedClipIds();
    emit list()->header()->sectionClicked(ClipListModel::DateCol);
    const std::vector<qint64> byDate = reference(2, false);
    EXPECT_EQ(listed(clips()), byDate);
    QList<qint64> after = panes->selectedClipIds();
    QList<qint64> before = chosen;
    std::sort(after.begin(), after.end());
    std::sort(before.begin(), before.end());
    EXPECT_EQ(after, before);
    for (int row : list()->selectedRowNumbers())
        EXPECT_TRUE(before.contains(byDate[size_t(row)]));

    // HotKey Items Only: the few clips with a hotkey, newest first.
    panes->setHotkeyItemsOnly(true);
    std::vector<qint64> keyed;
    for (const RefRow& r : readAll(cat))
        if (!r.hotkey.isEmpty())
            keyed.push_back(r.id);
    ASSERT_FALSE(keyed.empty());
    EXPECT_EQ(listed(clips()), keyed);
    EXPECT_EQ(lastCount(status), clipCountText("Big", qint64(keyed.size())));
    panes->setHotkeyItemsOnly(false);
    EXPECT_EQ(clips().rowCount(), int(byDate.size()));
}

} // namespace
