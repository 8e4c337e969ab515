// Opening clip addresses from the list: on selection and by clicking a link.
#include "BrowseFixture.h"

#include "browse/LinkLaunch.h"

#include <QAction>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

using namespace cb;
using browsetest::BrowseTest;

namespace {

TEST(LaunchableLink, OnlyWebFtpAndMailAddressesPass)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"https://doc.qt.io/qt-6/", "https://doc.qt.io/qt-6/"},
        {"  http://example.com/a?b=c  ", "http://example.com/a?b=c"},
        {"HTTP://EXAMPLE.COM", "HTTP://EXAMPLE.COM"},
        {"ftp://ftp.debian.org/debian/", "ftp://ftp.debian.org/debian/"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"", ""},
        {"   ", ""},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"data:text/html,<b>x</b>", ""},
        {"smb://server/share", ""},
        {"http://", ""},
        {"mailto:", ""},
        {"example.com", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(launchableLink(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

class LinkLaunchTest : public BrowseTest {
protected:
    qint64 cat = 0;
    qint64 plain = 0, web = 0, script = 0, local = 0; // rows 3, 2, 1, 0 (newest first)

    void SetUp() override
    {
        BrowseTest::SetUp();
        start();
        cat = addCategory("Links", 0);
        plain = addClip(cat, "plain");
        web = addClip(cat, "web");
        script = addClip(cat, "script");
        local = addClip(cat, "local");
        setUrl(web, "https://example.com/page");
        setUrl(script, "javascript://alert(1)");
        setUrl(local, "file:///etc/passwd");
        store.exec("DELETE FROM CATS");
        start();
        selectCategory(cat);
        ASSERT_EQ(clips().rowCount(), 4);
    }

    void setUrl(qint64 id, const char* url)
    {
        store.exec("UPDATE CLIPDATA SET URL=? WHERE ROWID=?", {QString::fromUtf8(url), id});
    }

    QAction* onSelect() const { return panes->action("mnuURLOnSelect"); }
    int rowOf(qint64 id) { return clips().rowOfClip(id); }

    // The list on screen, wide enough to show the URL column.
    void showList()
    {
        window->resize(1500, 300);
        tree()->hide();
        list()->setGeometry(0, 0, 1500, 300);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void clickUrlCell(qint64 id, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QModelIndex idx = clips().index(rowOf(id), ClipListModel::UrlCol);
        const QRect r = list()->visualRect(idx);
        ASSERT_TRUE(list()->viewport()->rect().contains(r.center()));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, mods, r.center());
    }
};

TEST_F(LinkLaunchTest, LaunchOnSelectIsACheckItemThatStartsCleared)
{
    ASSERT_NE(onSelect(), nullptr);
    EXPECT_TRUE(onSelect()->isCheckable());
    EXPECT_FALSE(onSelect()->isChecked());
    EXPECT_TRUE(panes->actions().contains(onSelect()));
}

TEST_F(LinkLaunchTest, SelectingLaunchesOnlyWhenTickedAndTheAddressIsSafe)
{
    QSignalSpy launched(panes.get(), &BrowsePanes::launchUrl);

    selectRows({rowOf(web)}); // not ticked
    EXPECT_EQ(launched.count(), 0);

    onSelect()->setChecked(true);
    for (qint64 id : {plain, script, local}) {
        selectRows({rowOf(id)});
        EXPECT_EQ(launched.count(), 0) << clips().rowAt(rowOf(id)).url.toStdString();
    }
    selectRows({rowOf(web)});
    ASSERT_EQ(launched.count(), 1);
    EXPECT_EQ(launched.at(0).at(0).toString(), "https://example.com/page");

    onSelect()->setChecked(false);
    selectRows({rowOf(plain)});
    selectRows({rowOf(web)});
    EXPECT_EQ(launched.count(), 1);
}

TEST_F(LinkLaunchTest, ClickingTheUrlLinkLaunchesItOnce)
{
    showList();
    QSignalSpy launched(panes.get(), &BrowsePanes::launchUrl);
    QSignalSpy status(panes.get(), &BrowsePanes::statusText);

    clickUrlCell(web);
    ASSERT_EQ(launched.count(), 1);
    EXPECT_EQ(launched.at(0).at(0).toString(), "https://example.com/page");
    EXPECT_EQ(list()->firstSelectedRow(), rowOf(web)); // the click also selects it

    // Ticked: selecting by clicking the link still opens it only once.
    onSelect()->setChecked(true);
    selectRows({rowOf(plain)});
    launched.clear();
    clickUrlCell(web);
    EXPECT_EQ(launched.count(), 1);

    // A Ctrl+click only extends the selection.
    launched.clear();
    clickUrlCell(web, Qt::ControlModifier);
    EXPECT_EQ(launched.count(), 0);

    // A refused scheme is drawn as a link but not opened; the user is told why.
    onSelect()->setChecked(false);
    status.clear();
    clickUrlCell(local);
    EXPECT_EQ(launched.count(), 0);
    bool told = false;
    for (const auto& args : status)
        told = told || args.at(1).toString().contains("can be opened");
    EXPECT_TRUE(told);
}

TEST_F(LinkLaunchTest, WithUrlsDisabledAClickOpensNothing)
{
    prefs.disableUrls = true;
    panes->applyPreferences();
    showList();
    QSignalSpy launched(panes.get(), &BrowsePanes::launchUrl);
    clickUrlCell(web);
    EXPECT_EQ(launched.count(), 0);
    EXPECT_EQ(list()->firstSelectedRow(), rowOf(web));
}

} // namespace
