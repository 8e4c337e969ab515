// The composed window with its real panes: stored preferences reach the
// widgets they govern, at start and after the settings are loaded again.
#include "ComposedWindowFixture.h"

#include "browse/BrowsePanes.h"
#include "browse/ClipListModel.h"
#include "store/ClipRows.h"
#include "viewer/ClipTextView.h"
#include "viewer/ClipViewer.h"
#include "viewer/PictureView.h"

#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>
#include "app/CommandSet.h"
#include "app/FullPaneView.h"
#include "app/HelpGuide.h"
#include "app/HelpWindow.h"
#include "browse/CategoryModel.h"
#include "viewer/WebPane.h"

#include <QAction>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>


using namespace cb;
using apptest::ComposedWindow;

namespace {

const QString kUrl = QStringLiteral("https://example.org/page");

// A clip with a web address in the default category, so the list has a link.
void addLinkClip(ClipStore& store)
{
    ClipRecord rec;
    rec.catId = readSetting(store, QStringLiteral("DefCat40")).toLongLong();
    rec.name = QStringLiteral("linked clip");
    rec.type = QStringLiteral("Text");
    rec.url = kUrl;
    rec.date = QStringLiteral("12/16/2026 10:00:00 AM");
    TextBuffer text;
    text.setRich(true);
    text.setPlainText(QStringLiteral("linked"), QFont());
    const QByteArray content = text.saveContent();
    rec.size = content.size();
    insertClip(store, rec, content);
}

int linkRow(ClipListModel* model)
{
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, ClipListModel::UrlCol).data().toString() == kUrl)
            return r;
    return -1;
}

struct Shown {
    QFont listFont, treeFont, commentsFont;
    QColor linkColor;
    bool linkOn = false;
    bool wraps = false;
    ImageMode imageMode = ImageMode::Scroll;
};

Shown shownBy(ComposedWindow& w)
{
    Shown s;
    BrowsePanes* browse = w.main->panes().browse;
    ClipViewer* viewer = w.main->panes().clipViewer;
    s.listFont = browse->clipList()->font();
    s.treeFont = browse->categoryTree()->font();
    s.commentsFont = viewer->commentsBox()->font();
    ClipListModel* model = browse->clipModel();
    const int row = linkRow(model);
    EXPECT_GE(row, 0);
    if (row >= 0) {
        const QModelIndex url = model->index(row, ClipListModel::UrlCol);
        s.linkOn = url.data(ClipListModel::IsLinkRole).toBool();
        s.linkColor = url.data(Qt::ForegroundRole).value<QColor>();
        if (!s.linkColor.isValid())
            s.linkColor = url.data(Qt::ForegroundRole).value<QBrush>().color();
    }
    s.wraps = viewer->textView()->lineWrapMode() != QTextEdit::NoWrap;
    s.imageMode = viewer->imageMode();
    return s;
}

} // namespace

TEST(ComposedWindowSettings, EveryStoredPreferenceReachesItsPane)
{
    struct Case {
        const char* label;
        QMap<QString, QString> settings;
        std::function<void(const Shown&)> check;
    };
    const Case cases[] = {
        {"defaults", {},
         [](const Shown& s) {
             EXPECT_EQ(s.listFont.family(), "Arial");
             EXPECT_EQ(s.listFont.pointSize(), 8);
             EXPECT_EQ(s.treeFont.pointSize(), 8);
             EXPECT_TRUE(s.linkOn);
             EXPECT_EQ(s.linkColor, QColor(0, 0, 255));
             EXPECT_TRUE(s.wraps);
             EXPECT_EQ(s.imageMode, ImageMode::Scroll);
         }},
        {"fonts, colour, no wrap, stretched",
         {{"ClipListFont", "DejaVu Serif"}, {"SizeClipListFont", "14"}, {"CatFont", "DejaVu Sans Mono"},
          {"SizeCatFont", "12"}, {"CommentFont", "DejaVu Sans"}, {"CommentSize", "16"},
          {"URLColor", "32768"}, {"WordWrap", "0"}, {"ImageScale", "2"}},
         [](const Shown& s) {
             EXPECT_EQ(s.listFont.family(), "DejaVu Serif");
             EXPECT_EQ(s.listFont.pointSize(), 14);
             EXPECT_EQ(s.treeFont.family(), "DejaVu Sans Mono");
             EXPECT_EQ(s.treeFont.pointSize(), 12);
             EXPECT_EQ(s.commentsFont.family(), "DejaVu Sans");
             EXPECT_EQ(s.commentsFont.pointSize(), 16);
             EXPECT_TRUE(s.linkOn);
             EXPECT_EQ(s.linkColor, QColor(0, 128, 0));
             EXPECT_FALSE(s.wraps);
             EXPECT_EQ(s.imageMode, ImageMode::Stretch);
         }},
        {"links off, fitted pictures", {{"DisableURLs", "1"}, {"ImageScale", "1"}, {"WordWrap", "1"}},
         [](const Shown& s) {
             EXPECT_FALSE(s.linkOn);
             EXPECT_TRUE(s.wraps);
             EXPECT_EQ(s.imageMode, ImageMode::Scale);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ComposedWindow w;
        w.firstStartAndClose();
        {
            ClipStore store;
            store.open(w.databasePath());
            addLinkClip(store);
            for (auto it = c.settings.cbegin(); it != c.settings.cend(); ++it)
                writeSetting(store, it.key(), it.value());
        }
        w.start();
        c.check(shownBy(w));
        w.exit();
    }
}

TEST(ComposedWindowSettings, ReloadedSettingsReachThePanesAgain)
{
    ComposedWindow w;
    w.firstStartAndClose();
    {
        ClipStore store;
        store.open(w.databasePath());
        addLinkClip(store);
    }
    w.start();
    ASSERT_TRUE(shownBy(w).linkOn);

    // What the Options dialog does: store, then load the settings again.
    for (auto [key, value] : {std::pair{"DisableURLs", "1"}, std::pair{"ClipListFont", "DejaVu Serif"},
                              std::pair{"SizeClipListFont", "15"}, std::pair{"SizeCatFont", "13"},
                              std::pair{"WordWrap", "0"}, std::pair{"ImageScale", "2"}})
        writeSetting(w.ctx->store, QString::fromLatin1(key), QString::fromLatin1(value));
    ASSERT_TRUE(w.main->loadSettings());
    const Shown s = shownBy(w);
    EXPECT_FALSE(s.linkOn);
    EXPECT_EQ(s.listFont.family(), "DejaVu Serif");
    EXPECT_EQ(s.listFont.pointSize(), 15);
    EXPECT_EQ(s.treeFont.pointSize(), 13);
    EXPECT_FALSE(s.wraps);
    EXPECT_EQ(s.imageMode, ImageMode::Stretch);
    w.screenshot(QStringLiteral("composed-settings.png"));
    w.exit();
}

// ------------------------------------------------------------ window behaviour


namespace {

QAction* command(ComposedWindow& w, const char* name)
{
    return w.main->commands().action(QString::fromLatin1(name));
}

} // namespace

TEST(ComposedWindowBehaviour, FullPaneViewHidesAndRestoresThePanes)
{
    ComposedWindow w;
    w.start();
    QWidget* tree = w.main->panes().tree;
    QWidget* list = w.main->panes().clipList;
    w.main->splitter1()->setSizes({230, 600});
    w.main->hsplit()->setSizes({170, 300});
    QApplication::processEvents();
    const int treeWidth = w.main->splitter1()->sizes().value(0);
    const int listHeight = w.main->hsplit()->sizes().value(0);

    QAction* full = command(w, "mnuFullPane");
    ASSERT_TRUE(full);
    EXPECT_TRUE(full->isEnabled());
    // The main toolbar's button is the same command.
    QToolBar* bar = w.main->findChild<QToolBar*>("ToolBar1");
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->actions().contains(full));

    full->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(full->isChecked());
    EXPECT_FALSE(tree->isVisible());
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(w.main->panes().viewer->isVisible());
    EXPECT_GE(w.main->panes().viewer->width(), w.main->centralWidget()->width() - 2);
    w.screenshot(QStringLiteral("full-pane-on.png"));

    full->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(full->isChecked());
    EXPECT_TRUE(tree->isVisible());
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(w.main->splitter1()->sizes().value(0), treeWidth);
    EXPECT_EQ(w.main->hsplit()->sizes().value(0), listHeight);
    w.screenshot(QStringLiteral("full-pane-off.png"));

    // The web toolbar's button, when there is a browser.
    if (WebPane* web = w.main->panes().clipViewer->webPane()) {
        QAction* webFull = web->findChild<QAction*>("webFullView");
        ASSERT_TRUE(webFull);
        webFull->trigger();
        QApplication::processEvents();
        EXPECT_FALSE(tree->isVisible());
        webFull->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(tree->isVisible());
    }

    // Closing with the full view on saves the normal layout.
    full->trigger();
    QApplication::processEvents();
    w.exit();
    ClipStore store;
    store.open(w.databasePath());
    EXPECT_EQ(readSetting(store, "VSplit"), QString::number(treeWidth));
    EXPECT_EQ(readSetting(store, "HSplit"), QString::number(listHeight));
}

TEST(ComposedWindowBehaviour, AnotherCategoryBringsBackTheClipTab)
{
    ComposedWindow w;
    w.start();
    BrowsePanes* browse = w.main->panes().browse;
    ClipViewer* viewer = w.main->panes().clipViewer;
    viewer->selectTab(ClipViewer::Tab::Comments);
    ASSERT_EQ(viewer->currentTab(), ClipViewer::Tab::Comments);
    // The Trash: another category than the default one on display.
    const qint64 trash = w.ctx->session.trashCategoryId;
    CategoryModel* model = browse->categoryModel();
    const QModelIndex trashIndex = model->indexOf(model->findById(trash));
    ASSERT_TRUE(trashIndex.isValid());
    browse->categoryTree()->selectionModel()->setCurrentIndex(trashIndex, QItemSelectionModel::ClearAndSelect);
    QApplication::processEvents();
    EXPECT_EQ(viewer->currentTab(), ClipViewer::Tab::Clip);
    if (viewer->webBrowserAvailable()) {
        viewer->selectTab(ClipViewer::Tab::WebBrowser);
        browse->selectDefaultCategory();
        QApplication::processEvents();
        EXPECT_EQ(viewer->currentTab(), ClipViewer::Tab::Clip);
        EXPECT_FALSE(viewer->webPane()->isVisible());
    }
}

TEST(ComposedWindowBehaviour, MenuCaptionsAndAvailability)
{
    ComposedWindow w;
    w.start();
    // The Edit menu keeps its own caption for the list's delete command.
    QMenu* edit = w.main->commands().menu("Edit1");
    ASSERT_TRUE(edit);
    QAction* inMenu = nullptr;
    for (QAction* a : edit->actions())
        if (a->objectName() == "popDetDel")
            inMenu = a;
    ASSERT_TRUE(inMenu);
    EXPECT_EQ(inMenu->text(), "&Delete");
    QAction* del = command(w, "popDetDel");
    EXPECT_EQ(del->text(), "&Delete Clip");
    EXPECT_EQ(inMenu->isEnabled(), del->isEnabled());
    del->setEnabled(!del->isEnabled());
    EXPECT_EQ(inMenu->isEnabled(), del->isEnabled());
    del->setEnabled(!del->isEnabled());

    // With no clip shown, the commands that act on the shown text are off.
    ClipViewer* viewer = w.main->panes().clipViewer;
    w.main->panes().browse->clearClipSelection();
    viewer->showClip(0);
    for (const char* name : {"mnuViewHTML", "vpViewHTML", "vpReformat", "vpChangeCase", "vpUpperCase"})
        EXPECT_FALSE(viewer->action(QString::fromLatin1(name))->isEnabled()) << name;
    // The welcome clip is text: they come on.
    const qint64 welcome = w.main->panes().browse->clipModel()->clipIdAt(0);
    ASSERT_GT(welcome, 0);
    viewer->showClip(welcome);
    for (const char* name : {"vpReformat", "vpChangeCase", "vpUpperCase"})
        EXPECT_TRUE(viewer->action(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_EQ(viewer->action("mnuViewHTML")->isEnabled(), viewer->webBrowserAvailable());
}

// Alt and a letter pick one entry: no letter may stand for two in a menu.
TEST(ComposedWindowBehaviour, EveryMenuHasUniqueAccessKeys)
{
    ComposedWindow w;
    w.start();
    const auto accessKey = [](const QString& text) -> QChar {
        for (qsizetype i = 0; i + 1 < text.size(); ++i)
            if (text[i] == QLatin1Char('&')) {
                if (text[i + 1] != QLatin1Char('&'))
                    return text[i + 1].toUpper();
                ++i;
            }
        return {};
    };
    const auto checkEntries = [&](const QString& menuName, const QList<QAction*>& actions) {
        QHash<QChar, QString> taken;
        for (QAction* a : actions) {
            if (a->isSeparator() || !a->isVisible())
                continue;
            const QChar key = accessKey(a->text());
            if (key.isNull())
                continue;
            EXPECT_FALSE(taken.contains(key))
                << menuName.toStdString() << ": '" << QString(key).toStdString() << "' in "
                << taken.value(key).toStdString() << " and " << a->text().toStdString();
            taken.insert(key, a->text());
        }
    };
    checkEntries(QStringLiteral("menu bar"), w.main->menuBar()->actions());
    const QList<QMenu*> menus = w.main->findChildren<QMenu*>();
    QStringList seen;
    for (QMenu* menu : menus) {
        const QString name = menu->objectName().isEmpty() ? menu->title() : menu->objectName();
        checkEntries(name, menu->actions());
        seen << name;
    }
    // The menus of the menu bar, their submenus and the pop-ups were all there.
    for (const char* name : {"File1", "Edit1", "View1", "Categories1", "Tools1", "Help1", "ChangeCase1", "pop1"})
        EXPECT_TRUE(seen.contains(QLatin1String(name))) << name << " among " << seen.join(", ").toStdString();
    EXPECT_GE(menus.size(), 11);
}

TEST(ComposedWindowBehaviour, HintLineIsClearedWhenAMenuCloses)
{
    ComposedWindow w;
    w.start();
    QMenu* file = w.main->commands().menu("File1");
    ASSERT_TRUE(file);
    QStatusTipEvent tip("|Exit Cuttlebox");
    QApplication::sendEvent(w.main.get(), &tip);
    ASSERT_EQ(w.main->statusPanel(0)->text(), "Exit Cuttlebox");
    emit file->aboutToHide();
    EXPECT_EQ(w.main->statusPanel(0)->text(), "Press F1 for Help");
}

TEST(ComposedWindowBehaviour, HelpOpensAtTheFocusedWindowsContext)
{
    ComposedWindow w;
    w.start();
    QList<QUrl> opened;
    w.main->help().setOpener([&](const QUrl& u) {
        opened << u;
        return true;
    });
    // Installed beside the program (here: the copy the build makes).
    const QString programFolder = QFileInfo(QString::fromUtf8(CB_HELP_SOURCE_DIR)).absolutePath();
    w.main->help().setProgramFolder(programFolder);

    command(w, "HelpContents1")->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].fragment(), "10");
    EXPECT_TRUE(opened[0].isLocalFile());

    // F1 in the main window: its context, not the contents.
    w.main->activateWindow();
    w.main->panes().clipList->setFocus();
    QApplication::processEvents();
    QTest::keyClick(w.main->panes().clipList, Qt::Key_F1);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1].fragment(), "50");

    // A dialog names its own context.
    QWidget dialog;
    setHelpContext(&dialog, 300);
    auto* inner = new QLabel(&dialog);
    EXPECT_EQ(helpContextOf(inner), 300);
    EXPECT_EQ(helpContextOf(nullptr), 10);

    // Not installed: said so, nothing opened.
    w.main->help().setProgramFolder(w.data.path());
    command(w, "HelpContents1")->trigger();
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(w.prompter->lastText(), "The help file is not installed.");
}

// F1 and Help > Contents on a desktop without a browser launcher, or whose
// launcher finds no browser: the guide shows in our own window, at the
// context asked for. A launcher that opens it leaves our window alone.
TEST(ComposedWindowBehaviour, HelpShowsInItsOwnWindowWhenNoBrowserCanBeLaunched)
{
    enum class Launcher { Missing, FindsNoBrowser, Opens };
    const struct {
        const char* label;
        Launcher launcher;
    } cases[] = {
        {"no xdg-open", Launcher::Missing},
        {"xdg-open finds no browser", Launcher::FindsNoBrowser},
        {"xdg-open opens the guide", Launcher::Opens},
    };
    const QByteArray path = qgetenv("PATH");
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir bin;
        const QString asked = bin.filePath("asked");
        if (c.launcher != Launcher::Missing) {
            QFile script(bin.filePath("xdg-open"));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            // xdg-open's code when no tool to open the address is found is 3.
            script.write(QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\nexit %2\n")
                             .arg(asked, c.launcher == Launcher::Opens ? "0" : "3")
                             .toUtf8());
            script.close();
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        }
        qputenv("PATH", bin.path().toUtf8());

        ComposedWindow w;
        w.start();
        HelpGuide& help = w.main->help();
        help.setProgramFolder(QFileInfo(QString::fromUtf8(CB_HELP_SOURCE_DIR)).absolutePath());
        const auto launchersDone = [&] { return help.findChildren<QProcess*>().isEmpty(); };

        command(w, "HelpContents1")->trigger();
        if (c.launcher == Launcher::Opens) {
            ASSERT_TRUE(cbtest::waitFor([&] { return QFileInfo::exists(asked) && launchersDone(); }));
            QFile a(asked);
            ASSERT_TRUE(a.open(QIODevice::ReadOnly));
            EXPECT_TRUE(a.readAll().trimmed().endsWith("/help/cuttlebox.html#10"));
            EXPECT_EQ(help.window(), nullptr);
            continue;
        }
        ASSERT_TRUE(cbtest::waitFor([&] { return help.window() && help.window()->isVisible(); }));
        EXPECT_EQ(help.window()->windowTitle(), "Cuttlebox Help");
        QTextBrowser* page = help.window()->browser();
        EXPECT_EQ(page->source().fragment(), "10");
        EXPECT_TRUE(page->source().isLocalFile());
        EXPECT_TRUE(page->toPlainText().contains("Cuttlebox")) << page->toPlainText().left(200).toStdString();

        // F1 in the main window: the same window, at the main window's part.
        help.window()->hide();
        w.main->activateWindow();
        w.main->panes().clipList->setFocus();
        QApplication::processEvents();
        QTest::keyClick(w.main->panes().clipList, Qt::Key_F1);
        ASSERT_TRUE(cbtest::waitFor([&] { return help.window()->isVisible() && launchersDone(); }));
        EXPECT_EQ(page->source().fragment(), "50");
        // The page scrolled to that part: the guide's first lines are above.
        EXPECT_GT(page->verticalScrollBar()->value(), 0);
    }
}

TEST(ComposedWindowBehaviour, TheGuideHasAnAnchorForEveryHelpContext)
{
    QFile guide(QString::fromUtf8(CB_HELP_SOURCE_DIR) + "/cuttlebox.html");
    ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
    const QByteArray html = guide.readAll();
    for (const char* id : {"10", "50", "300", "capture", "recall"})
        EXPECT_TRUE(html.contains(QByteArray("id=\"") + id + "\"")) << id;
    // Every link inside the guide leads to one of its own anchors.
    QRegularExpression href(R"re(href="#([^"]+)")re");
    for (auto it = href.globalMatch(QString::fromUtf8(html)); it.hasNext();) {
        const QString target = it.next().captured(1);
        EXPECT_TRUE(html.contains(("id=\"" + target + "\"").toUtf8())) << target.toStdString();
    }
}

TEST(ComposedWindowBehaviour, DisabledToolbarButtonsLookDisabled)
{
    ComposedWindow w;
    w.start();
    QToolBar* bar = w.main->findChild<QToolBar*>("ToolBar1");
    ASSERT_TRUE(bar);
    auto inkOf = [](const QPixmap& pm) {
        const QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
        qint64 ink = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                ink += qAlpha(img.pixel(x, y));
        return ink;
    };
    int checked = 0;
    for (QAction* a : bar->actions()) {
        if (a->isSeparator() || a->icon().isNull())
            continue;
        const qint64 normal = inkOf(a->icon().pixmap(bar->iconSize(), QIcon::Normal));
        const qint64 disabled = inkOf(a->icon().pixmap(bar->iconSize(), QIcon::Disabled));
        ASSERT_GT(normal, 0) << a->objectName().toStdString();
        EXPECT_LT(disabled * 2, normal) << a->objectName().toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 10);
    w.screenshot(QStringLiteral("toolbar.png"));
}
