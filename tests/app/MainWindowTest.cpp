// The main window's life: creation on a private data folder, hiding and
// showing, close with CloseButton, minimize, the shut-down's layout keys, the
// menus and the hint line.
#include "AppTestSupport.h"

#include "app/AppContext.h"
#include "app/CommandSet.h"
#include "app/Composition.h"
#include "app/ShellRegistry.h"
#include "app/TfrmMain.h"
#include "app/TrayController.h"
#include "platform/sim/ScriptedPrompter.h"
#include "store/SettingsTable.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusTipEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

using namespace cb;

namespace {

struct MainWindowTest : ::testing::Test {
    QTemporaryDir data;
    std::unique_ptr<AppContext> ctx;
    ScriptedPrompter* prompter = nullptr;
    std::unique_ptr<TfrmMain> main;

    void SetUp() override
    {
        ShellRegistry().write("DataDir", data.path());
        ctx = std::make_unique<AppContext>();
        auto p = std::make_unique<ScriptedPrompter>();
        prompter = p.get();
        ctx->prompter = std::move(p);
    }

    void TearDown() override
    {
        main.reset();
        ctx.reset();
    }

    // Settings put into the database before the window opens it.
    void presetSettings(const QMap<QString, QString>& values)
    {
        ClipStore store;
        store.open(data.filePath("cuttlebox.db3"));
        upgradeDatabase(store);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            writeSetting(store, it.key(), it.value());
    }

    TfrmMain::CreateResult create(bool trayAvailable = true)
    {
        main = std::make_unique<TfrmMain>(*ctx);
        main->tray().setAvailabilityCheck([trayAvailable] { return trayAvailable; });
        return main->formCreate();
    }

    QMap<QString, QString> storedAfterClose()
    {
        ClipStore store;
        store.open(data.filePath("cuttlebox.db3"));
        return apptest::settingsRows(store);
    }
};

} // namespace

TEST_F(MainWindowTest, FreshStartCreatesTheStoreAndShows)
{
    ASSERT_EQ(create(), TfrmMain::CreateResult::Ok);
    EXPECT_TRUE(prompter->shown.isEmpty()) << prompter->lastText().toStdString();
    EXPECT_EQ(ctx->dataFolder, data.path());
    EXPECT_TRUE(QFile::exists(data.filePath("cuttlebox.db3")));
    EXPECT_TRUE(main->firstActivationPending());
    main->showAtStart();
    main->firstActivation(); // offscreen windows are not always activated
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(main->firstActivationPending());
    EXPECT_TRUE(main->tray().iconWanted());
    EXPECT_EQ(main->statusPanel(1)->text(), "AutoPaste Off");
    EXPECT_EQ(main->statusPanel(0)->text(), "Press F1 for Help");
}

TEST_F(MainWindowTest, CloseButtonOneHidesAndZeroEndsTheProgram)
{
    ASSERT_EQ(create(), TfrmMain::CreateResult::Ok);
    main->showAtStart();
    main->firstActivation(); // the tray icon appears: the window may hide there
    EXPECT_TRUE(ctx->prefs.closeButton);
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->hiddenToTray());
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(main->closed());
    EXPECT_TRUE(ctx->store.isOpen());

    main->systrayDefaultFunction();
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(main->hiddenToTray());

    ctx->prefs.closeButton = false;
    QSignalSpy ended(main.get(), &TfrmMain::closedForGood);
    EXPECT_TRUE(main->close());
    EXPECT_TRUE(main->closed());
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(ctx->store.isOpen());
}

TEST_F(MainWindowTest, MinimizeAlwaysHidesToTheTray)
{
    for (const char* closeButton : {"1", "0"}) {
        presetSettings({{"CloseButton", closeButton}});
        ASSERT_EQ(create(true), TfrmMain::CreateResult::Ok);
        main->showAtStart();
        main->firstActivation(); // the tray icon appears: the window may hide there
        main->showMinimized();
        EXPECT_TRUE(cbtest::waitFor([&] { return main->hiddenToTray() && !main->isVisible(); }))
            << "CloseButton " << closeButton;
        main->systrayDefaultFunction();
        EXPECT_TRUE(main->isVisible());
        EXPECT_FALSE(main->isMinimized());
        EXPECT_FALSE(main->hiddenToTray());
        main->mnuExitClick();
        ASSERT_TRUE(main->closed());
        main.reset();
    }
}

TEST_F(MainWindowTest, WithoutATrayHideMinimizesAndStartMinStartsMinimized)
{
    presetSettings({{"StartMin", "1"}});
    ASSERT_EQ(create(false), TfrmMain::CreateResult::Ok);
    main->showAtStart();
    EXPECT_TRUE(main->isMinimized());
    EXPECT_TRUE(main->hiddenToTray());
    EXPECT_FALSE(main->firstActivationPending());
    main->systrayDefaultFunction();
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(main->isMinimized());
    main->mnuHideClick();
    EXPECT_TRUE(main->isMinimized());
}

TEST_F(MainWindowTest, StartMinWithATrayNeverShowsTheWindow)
{
    presetSettings({{"StartMin", "1"}, {"Width", "700"}});
    ASSERT_EQ(create(true), TfrmMain::CreateResult::Ok);
    main->showAtStart();
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(main->hiddenToTray());
    EXPECT_TRUE(main->tray().iconWanted());
    EXPECT_EQ(main->width(), 700); // layout restored at the first activation
}

TEST_F(MainWindowTest, TrayToggleAndItsCaption)
{
    ASSERT_EQ(create(), TfrmMain::CreateResult::Ok);
    main->showAtStart();
    main->firstActivation(); // the tray icon appears: the window may hide there
    QAction* toggle = main->commands().action("ShowCuttlebox1");
    QMenu* pop1 = main->commands().menu("pop1");
    ASSERT_TRUE(toggle && pop1);
    emit pop1->aboutToShow();
    EXPECT_EQ(toggle->text(), "Hide Cuttlebox");
    toggle->trigger();
    EXPECT_TRUE(main->hiddenToTray());
    emit pop1->aboutToShow();
    EXPECT_EQ(toggle->text(), "Show Cuttlebox");

    bool dialogOpen = true;
    main->setModalDialogCheck([&] { return dialogOpen; });
    toggle->trigger();
    EXPECT_TRUE(main->hiddenToTray()); // nothing while a dialog is up
    dialogOpen = false;
    toggle->trigger();
    EXPECT_FALSE(main->hiddenToTray());
    EXPECT_TRUE(main->isVisible());
}

TEST_F(MainWindowTest, ShutDownWritesTheLayoutKeys)
{
    presetSettings({{"CloseButton", "0"}});
    ASSERT_EQ(create(), TfrmMain::CreateResult::Ok);
    main->showAtStart();
    WindowLayout l = main->currentLayout();
    l.width = 720;
    l.height = 530;
    l.left = 33;
    l.top = 44;
    l.treeWidth = 150;
    l.listHeight = 210;
    l.columns = {111, 52, 83, 104, 55, 206, 57};
    main->applyLayout(l);
    QApplication::processEvents();
    main->mnuExitClick();
    ASSERT_TRUE(main->closed());

    const QMap<QString, QString> rows = storedAfterClose();
    const WindowLayout saved = main->currentLayout();
    EXPECT_EQ(rows.value("Width"), "720");
    EXPECT_EQ(rows.value("Height"), "530");
    EXPECT_EQ(rows.value("Left"), QString::number(saved.left));
    EXPECT_EQ(rows.value("Top"), QString::number(saved.top));
    EXPECT_EQ(rows.value("VSplit"), "150");
    EXPECT_EQ(rows.value("HSplit"), "210");
    const char* cols[] = {"111", "52", "83", "104", "55", "206", "57"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(rows.value(QStringLiteral("Col%1").arg(i)), cols[i]) << i;

    // The next start restores what was saved.
    main.reset();
    ASSERT_EQ(create(), TfrmMain::CreateResult::Ok);
    main->showAtStart();
    QApplication::processEvents();
    EXPECT_EQ(main->splitter1()->sizes().value(0), 150);
    EXPECT_EQ(main->hsplit()->sizes().value(0), 210);
    const WindowLayout back = main->currentLayout();
    EXPECT_EQ(back.width, 720);
    EXPECT_EQ(back.height, 530);
    EXPECT_EQ(back.treeWidth, 150);
    EXPECT_EQ(back.listHeight, 210);
    EXPECT_EQ(back.columns[3], 104);
}

TEST_F(MainWindowTest, LayoutDefaultsAndABadLayoutValue)
{
    presetSettings({{"Width", "800"}, {"Left", "x1"}, {"VSplit", "300"}});
    ASSERT_EQ(create(), TfrmMain::CreateResult::Partial);
    ASSERT_EQ(prompter->shown.size(), 1);
    EXPECT_EQ(prompter->lastText(), "'x1' is not a valid integer value");
    const WindowLayout l = main->currentLayout();
    EXPECT_EQ(l.width, 800);     // read before the bad key
    EXPECT_EQ(l.treeWidth, 105); // after it: unchanged default
    EXPECT_EQ(l.columns[0], 200);
    EXPECT_EQ(l.listHeight, kDesignedListHeight);
}

TEST_F(MainWindowTest, BadNumberInSettingsShowsTheErrorAndTheWindowStillOpens)
{
    presetSettings({{"NumBaks", "three"}});
    ASSERT_EQ(create(), TfrmMain::CreateResult::Partial);
    ASSERT_EQ(prompter->shown.size(), 1);
    EXPECT_EQ(prompter->shown[0].icon, MsgIcon::Error);
    EXPECT_EQ(prompter->lastText(), "'three' is not a valid integer value");
    EXPECT_TRUE(ctx->store.isOpen());
}

TEST_F(MainWindowTest, AnUnwritableDataFolderGivesWayToTheDefaultAndIsNamed)
{
    // /sys takes no new file, not even from root.
    ShellRegistry().write("DataDir", "/sys");
    ASSERT_EQ(create(), TfrmMain::CreateResult::Ok);
    const QString used = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Cuttlebox";
    EXPECT_EQ(ctx->dataFolder, used);
    EXPECT_TRUE(QFile::exists(used + "/cuttlebox.db3"));
    EXPECT_TRUE(ctx->store.isOpen());
    ASSERT_EQ(prompter->shown.size(), 1);
    EXPECT_EQ(prompter->shown[0].icon, MsgIcon::Warning);
    EXPECT_EQ(prompter->lastText(), "The data folder \"/sys\" cannot be used: Permission denied.\n"
                                    "Cuttlebox keeps its data in \"" + used + "\" this time.");
    EXPECT_EQ(ShellRegistry().read("DataDir"), "/sys");
}

TEST_F(MainWindowTest, NotADatabaseIsLeftUntouchedAndEndsTheProgram)
{
    const QByteArray junk("This is not an SQLite file, just words.\n");
    {
        QFile f(data.filePath("cuttlebox.db3"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(junk);
    }
    ASSERT_EQ(create(), TfrmMain::CreateResult::Fatal);
    ASSERT_EQ(prompter->shown.size(), 1);
    EXPECT_FALSE(prompter->lastText().isEmpty());
    EXPECT_EQ(apptest::fileBytes(data.filePath("cuttlebox.db3")), junk);
    EXPECT_FALSE(ctx->store.isOpen());
}

TEST_F(MainWindowTest, MenusCarryTheCommandsAndPlaceActionSwapsThem)
{
    ASSERT_EQ(create(), TfrmMain::CreateResult::Ok);
    QStringList captions;
    for (QAction* a : main->menuBar()->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{"&File", "&Edit", "&View", "&Categories", "&Tools", "&Help"}));

    QAction* hide = main->commands().action("mnuHide");
    ASSERT_TRUE(hide);
    EXPECT_EQ(hide->text(), "&Hide Cuttlebox");
    EXPECT_EQ(hide->statusTip(), "|Hide Cuttlebox");
    EXPECT_TRUE(hide->isEnabled());
    QAction* print = main->commands().action("Print1");
    ASSERT_TRUE(print);
    EXPECT_EQ(print->shortcut(), QKeySequence("Ctrl+P"));
    EXPECT_FALSE(print->isEnabled()); // a later part's command
    QAction* options = main->commands().action("Options2");
    ASSERT_TRUE(options);
    EXPECT_FALSE(options->isEnabled());
    EXPECT_FALSE(main->commands().action("Options1")->isEnabled());
    EXPECT_FALSE(main->commands().action("ReconnecttoClipboardChain1")->isVisible());

    // The capture switch stands in the Tools menu; a checked placeholder
    // passes its mark on.
    QAction* placeholder = main->commands().action("mnuCapOn");
    ASSERT_TRUE(placeholder->isChecked()); // capture on after LoadSettings
    QAction real("Capture O&n");
    real.setObjectName("mnuCapOn");
    real.setCheckable(true);
    main->placeAction(&real);
    EXPECT_EQ(main->commands().action("mnuCapOn"), &real);
    EXPECT_TRUE(real.isChecked());
    EXPECT_TRUE(main->commands().menu("Tools1")->actions().contains(&real));

    // A command on the toolbar and in the menu is swapped in both.
    QAction copy("&Copy");
    copy.setObjectName("mnuCopy");
    QToolBar* bar = main->findChild<QToolBar*>("ToolBar1");
    ASSERT_TRUE(bar);
    main->placeAction(&copy);
    EXPECT_TRUE(bar->actions().contains(&copy));
    EXPECT_TRUE(main->commands().menu("Edit1")->actions().contains(&copy));
    for (QAction* a : bar->actions())
        if (!a->isSeparator())
            EXPECT_NE(a->objectName(), QString()) << "toolbar action without a name";

    // The tray menu's commands of other parts are placed the same way.
    QAction captureScreen("Capture Screen");
    captureScreen.setObjectName("CaptureScreen1");
    main->placeAction(&captureScreen);
    EXPECT_TRUE(main->commands().menu("pop1")->actions().contains(&captureScreen));
    EXPECT_TRUE(main->commands().menu("Tools1")->actions().contains(&captureScreen));
}

TEST_F(MainWindowTest, HintLineShowsTheLongPart)
{
    ASSERT_EQ(create(), TfrmMain::CreateResult::Ok);
    QStatusTipEvent tip("Print|Print current clip");
    QApplication::sendEvent(main.get(), &tip);
    EXPECT_EQ(main->statusPanel(0)->text(), "Print current clip");
    QStatusTipEvent bare("|Exit Cuttlebox");
    QApplication::sendEvent(main.get(), &bare);
    EXPECT_EQ(main->statusPanel(0)->text(), "Exit Cuttlebox");
}

TEST_F(MainWindowTest, ComposedWindowStartsAndCloses)
{
    presetSettings({{"CloseButton", "0"}});
    main = std::make_unique<TfrmMain>(*ctx);
    Composition composition(*ctx, *main);
    ASSERT_EQ(main->formCreate(), TfrmMain::CreateResult::Ok);
    EXPECT_TRUE(prompter->shown.isEmpty()) << prompter->lastText().toStdString();
    main->showAtStart();
    QApplication::processEvents();
    // The tree's commands stand in the menus now.
    QAction* newCat = main->commands().action("mnuCategory");
    ASSERT_TRUE(newCat);
    EXPECT_TRUE(newCat->isEnabled());
    EXPECT_TRUE(main->commands().menu("Categories1")->actions().contains(newCat));
    const QString out = qEnvironmentVariable("CB_SCREENSHOT_DIR");
    if (!out.isEmpty())
        EXPECT_TRUE(main->grab().save(out + "/main-window-composed.png"));
    main->mnuExitClick();
    EXPECT_TRUE(main->closed());
    main.reset();
}

TEST_F(MainWindowTest, Screenshot)
{
    ASSERT_EQ(create(), TfrmMain::CreateResult::Ok);
    main->showAtStart();
    QApplication::processEvents();
    const QString out = qEnvironmentVariable("CB_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set CB_SCREENSHOT_DIR to keep a picture";
    EXPECT_TRUE(main->grab().save(out + "/main-window.png"));
}

// Work the first screen does not need runs once, after the window's first
// paint, or at once on a start that shows no window.
TEST_F(MainWindowTest, WindowUpStepRunsOnceAfterTheFirstPaint)
{
    ASSERT_EQ(create(), TfrmMain::CreateResult::Ok);
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    main->installEventFilter(&counter);
    int runs = 0;
    int paintsAtRun = -1;
    main->creationHooks().windowUp = [&] {
        ++runs;
        paintsAtRun = counter.paints;
    };
    main->showAtStart();
    EXPECT_EQ(runs, 0); // not within the show itself
    ASSERT_TRUE(cbtest::waitFor([&] { return runs == 1; }));
    EXPECT_GT(paintsAtRun, 0);
    main->update();
    main->resize(main->width() + 10, main->height());
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
}

TEST_F(MainWindowTest, WindowUpStepRunsOnAStartThatShowsNoWindow)
{
    presetSettings({{"StartMin", "1"}});
    ASSERT_EQ(create(true), TfrmMain::CreateResult::Ok);
    int runs = 0;
    main->creationHooks().windowUp = [&] { ++runs; };
    main->showAtStart();
    EXPECT_FALSE(main->isVisible());
    ASSERT_TRUE(cbtest::waitFor([&] { return runs == 1; }));
}
