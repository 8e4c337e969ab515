// The viewer's web tab on a real X server with Qt WebEngine: clip HTML shown
// by View as HTML runs no scripts, the start page and the "_history" file,
// and the address box's "www." shortcut.
#include "platform/sim/ScriptedPrompter.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/Preferences.h"
#include "store/SchemaUpgrade.h"
#include "store/SessionState.h"
#include "viewer/ClipViewer.h"
#include "viewer/WebPane.h"

#include "TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace cb;

namespace {

class ViewerWebTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WebPane::usable(&why))
            GTEST_SKIP() << "web view not usable here: " << why.toStdString();
        store.open(dir.filePath("cuttlebox.db3"));
        upgradeDatabase(store);
        viewer = std::make_unique<ClipViewer>(store, session, prefs, prompter);
        viewer->resize(800, 500);
        viewer->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
        ASSERT_TRUE(viewer->webBrowserAvailable());
    }

    qint64 addTextClip(const QByteArray& text, const QString& notes = {})
    {
        ClipRecord r;
        r.catId = 2;
        r.name = "clip";
        r.size = text.size();
        r.date = "12/16/2026 10:00:00";
        r.type = "Text";
        r.notes = notes;
        return insertClip(store, r, text);
    }

    bool loadAndWait(const std::function<void()>& start)
    {
        QSignalSpy loaded(viewer->webPane(), &WebPane::pageLoaded);
        start();
        return cbtest::waitFor([&] { return !loaded.isEmpty(); }, 20000) && loaded.first().first().toBool();
    }

    QString why;
    QTemporaryDir dir;
    ClipStore store;
    SessionState session;
    Preferences prefs;
    ScriptedPrompter prompter;
    std::unique_ptr<ClipViewer> viewer;
};

TEST_F(ViewerWebTest, ViewAsHtmlRunsNoScripts)
{
    EXPECT_TRUE(session.webBrowserAvailable);
    EXPECT_EQ(viewer->tabBar()->count(), 3);
    const qint64 id = addTextClip("<html><head><title>Original</title>"
                                  "<script>document.title='Changed';</script></head>"
                                  "<body><p>clip page</p><img src=\"file:///etc/hostname\"></body></html>");
    viewer->showClip(id);
    ASSERT_TRUE(loadAndWait([&] { viewer->viewAsHtml(); }));
    EXPECT_EQ(viewer->currentTab(), ClipViewer::Tab::WebBrowser);
    EXPECT_EQ(viewer->webPane()->pageTitle(), "Original");
    EXPECT_FALSE(viewer->webPane()->javaScriptEnabled());
    EXPECT_FALSE(viewer->webPane()->launchClipUrlAction()->isEnabled()); // the clip has no URL
    store.exec("UPDATE CLIPDATA SET URL='http://example.invalid/' WHERE ROWID=?", {id});
    viewer->showClip(id);
    EXPECT_TRUE(viewer->webPane()->launchClipUrlAction()->isEnabled());
    EXPECT_FALSE(viewer->browseTo("file:///etc/hostname")); // clip data never opens local files
    // Text pages never enter the history.
    EXPECT_FALSE(QFile::exists(dir.filePath("_history")));
}

TEST_F(ViewerWebTest, WebPagesStillRunScripts)
{
    // The control for the test above: the same page from a file runs its script.
    const QString path = dir.filePath("script.html");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><head><title>Original</title><script>document.title='Changed';</script></head></html>");
    f.close();
    const qint64 id = addTextClip("<title>x</title>");
    viewer->showClip(id);
    ASSERT_TRUE(loadAndWait([&] { viewer->viewAsHtml(); }));
    ASSERT_TRUE(loadAndWait([&] { viewer->webPane()->navigate(QUrl::fromLocalFile(path)); }));
    EXPECT_TRUE(cbtest::waitFor([&] { return viewer->webPane()->pageTitle() == "Changed"; }));
    EXPECT_TRUE(viewer->webPane()->javaScriptEnabled());
    // Back on the clip's page, scripts are off again.
    ASSERT_TRUE(loadAndWait([&] { viewer->webPane()->back(); }));
    EXPECT_FALSE(viewer->webPane()->javaScriptEnabled());
    EXPECT_EQ(viewer->webPane()->pageTitle(), "x");
}

TEST_F(ViewerWebTest, CommentsMentioningHtmlAreShownInsteadOfTheClip)
{
    const qint64 id = addTextClip("<title>From clip</title>", "<title>from html comments</title>");
    viewer->showClip(id);
    ASSERT_TRUE(loadAndWait([&] { viewer->viewAsHtml(); }));
    EXPECT_EQ(viewer->webPane()->pageTitle(), "from html comments");
}

TEST_F(ViewerWebTest, StartPageAndHistoryFile)
{
    viewer->setDataFolder(dir.path());
    viewer->showStartPage();
    EXPECT_TRUE(QFile::exists(dir.filePath("index.html")));
    // The start page alone does not bring up the web engine: the page opens
    // when the tab is first shown.
    EXPECT_EQ(viewer->webPane()->browserWidget(), nullptr);
    EXPECT_TRUE(session.webBrowserAvailable);
    ASSERT_TRUE(loadAndWait([&] { viewer->selectTab(ClipViewer::Tab::WebBrowser); }));
    EXPECT_NE(viewer->webPane()->browserWidget(), nullptr);
    EXPECT_EQ(viewer->webPane()->pageTitle(), "Welcome to Cuttlebox");
    ASSERT_TRUE(loadAndWait([&] { viewer->webPane()->reload(); }));

    QFile f(dir.filePath("_history"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray expected = QUrl::fromLocalFile(dir.filePath("index.html")).toString().toUtf8() + "\n";
    EXPECT_EQ(f.readAll(), expected); // visited twice, one line
    QComboBox* box = viewer->webPane()->addressBox();
    EXPECT_EQ(box->count(), 1);
    EXPECT_EQ(box->currentText(), QString::fromUtf8(expected.trimmed()));
}

TEST_F(ViewerWebTest, TheLoadedEngineDrawsThePage)
{
    // The engine comes from a module loaded late; its pages must still reach
    // the screen, not only load.
    const qint64 id = addTextClip("<html><body style=\"background:#d02010\"><p>drawn</p></body></html>");
    viewer->showClip(id);
    // The toolbar's pictures are made when the pane is first shown.
    QAction* back = viewer->webPane()->findChild<QAction*>("webBack");
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->icon().isNull());
    ASSERT_TRUE(loadAndWait([&] { viewer->viewAsHtml(); }));
    for (const char* name : {"LaunchLocal", "webBack", "webForward", "webGo", "webStop", "webRefresh", "webHome"}) {
        QAction* a = viewer->webPane()->findChild<QAction*>(name);
        ASSERT_TRUE(a) << name;
        EXPECT_FALSE(a->icon().isNull()) << name;
    }
    QWidget* browser = viewer->webPane()->browserWidget();
    ASSERT_NE(browser, nullptr);
    QImage shot;
    EXPECT_TRUE(cbtest::waitFor([&] {
        shot = viewer->grab().toImage();
        const QPoint mid = browser->mapTo(viewer.get(), browser->rect().center());
        return shot.pixelColor(mid) == QColor(0xd0, 0x20, 0x10);
    }, 10000));
    if (const QByteArray dir = qgetenv("CB_SCREENSHOT_DIR"); !dir.isEmpty())
        shot.save(QString::fromLocal8Bit(dir) + "/viewer-web.png");
}

TEST_F(ViewerWebTest, AddressBoxWwwShortcut)
{
    QLineEdit* edit = viewer->webPane()->addressBox()->lineEdit();
    edit->clear();
    QTest::keyClicks(edit, "www.");
    EXPECT_EQ(edit->text(), "http://www.");
    EXPECT_EQ(edit->cursorPosition(), 11);
    QTest::keyClicks(edit, "a");
    EXPECT_EQ(edit->text(), "http://www.a");
}

TEST(ViewerWebOff, SwitchedOffByEnvironmentTheTabIsGone)
{
    qputenv("CB_NO_WEBENGINE", "1");
    QTemporaryDir dir;
    ClipStore store;
    store.open(dir.filePath("cuttlebox.db3"));
    upgradeDatabase(store);
    SessionState session;
    session.webBrowserAvailable = true;
    Preferences prefs;
    ScriptedPrompter prompter;
    ClipViewer viewer(store, session, prefs, prompter);
    qunsetenv("CB_NO_WEBENGINE");
    EXPECT_FALSE(session.webBrowserAvailable);
    EXPECT_EQ(viewer.tabBar()->count(), 2);
}

} // namespace
