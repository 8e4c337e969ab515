// The Options dialog in the composed window, driven offscreen through the
// prompter seam: what OK and Cancel write, the purge rules of the default and
// Trash categories, start with the session, the splash, the password, the
// move of the database; and the store's housekeeping commands.
#include "AppTestSupport.h"

#include "app/AppContext.h"
#include "app/AutostartEntry.h"
#include "app/CommandSet.h"
#include "app/Composition.h"
#include "app/DataFolderMove.h"
#include "app/OptionsWiring.h"
#include "app/SettingsApplier.h"
#include "app/ShellRegistry.h"
#include "app/TfrmMain.h"
#include "app/TfrmSettings.h"
#include "platform/sim/ScriptedPrompter.h"
#include "platform/sim/SimDesktop.h"
#include "store/ClipRows.h"
#include "store/ProtectedSecret.h"
#include "store/SettingsTable.h"
#include "store/SortKeys.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontComboBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace cb;

namespace {

struct OptionsTest : ::testing::Test {
    QTemporaryDir data;
    std::unique_ptr<AppContext> ctx;
    ScriptedPrompter* prompter = nullptr;
    std::unique_ptr<TfrmMain> main;
    std::unique_ptr<Composition> composition;
    int withdrawn = 0;
    int registered = 0;

    void SetUp() override { ShellRegistry().write("DataDir", data.path()); }
    void TearDown() override { close(); }

    void preset(const QMap<QString, QString>& values, const QString& folder = {})
    {
        ClipStore store;
        store.open((folder.isEmpty() ? data.path() : folder) + "/cuttlebox.db3");
        upgradeDatabase(store);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            writeSetting(store, it.key(), it.value());
    }

    // countHotkeys: the hotkey hooks only count; otherwise the program's own
    // hotkeys run on a simulated desktop.
    void open(bool countHotkeys = true)
    {
        ctx = std::make_unique<AppContext>();
        auto p = std::make_unique<ScriptedPrompter>();
        prompter = p.get();
        ctx->prompter = std::move(p);
        if (!countHotkeys)
            ctx->desktop = std::make_unique<SimDesktop>();
        main = std::make_unique<TfrmMain>(*ctx);
        composition = std::make_unique<Composition>(*ctx, *main);
        SettingsApplier& applier = main->settingsApplier();
        if (countHotkeys) {
            applier.onWithdrawProgramHotkeys = [this] { ++withdrawn; };
            applier.onRegisterGlobalHotkeys = [this] { ++registered; };
        }
        ASSERT_EQ(main->formCreate(), TfrmMain::CreateResult::Ok) << prompter->lastText().toStdString();
        registered = 0;
    }

    void close()
    {
        if (main && !main->closed())
            main->mnuExitClick();
        composition.reset();
        main.reset();
        ctx.reset();
    }

    OptionsWiring& wiring() { return *composition->findChild<OptionsWiring*>(); }

    // Opens Tools > Options; edit runs on the shown dialog, then OK or Cancel.
    void runOptions(const std::function<void(TfrmSettings&)>& edit, bool ok)
    {
        wiring().runDialog = [&](TfrmSettings& dlg) {
            edit(dlg);
            if (!ok)
                return int(QDialog::Rejected);
            dlg.accept();
            return dlg.result();
        };
        main->commands().action("Options2")->trigger();
    }

    QString purge(qint64 cat) const
    {
        return ctx->store.scalar("SELECT PURGEOPTS FROM CATEGORIES WHERE ROWID=?", {cat}).toString();
    }
    void setPurge(qint64 cat, const QString& rule)
    {
        ctx->store.exec("UPDATE CATEGORIES SET PURGEOPTS=? WHERE ROWID=?", {rule, cat});
    }
};

} // namespace

TEST_F(OptionsTest, CancelWritesNoSettingButPutsThePurgeRulesBackAndRegistersHotkeysAgain)
{
    open();
    const qint64 def = ctx->session.defaultCategoryId;
    const qint64 trash = ctx->session.trashCategoryId;
    setPurge(def, "L00005");
    setPurge(trash, "Dabc");
    const auto before = apptest::settingsRows(ctx->store);
    runOptions([&](TfrmSettings& dlg) {
        EXPECT_EQ(withdrawn, 1);
        EXPECT_TRUE(wiring().dialogOpen());
        // The tray's Options does nothing while the dialog is open.
        main->commands().action("Options1")->trigger();
        dlg.chkStartMin->setChecked(true);
        dlg.chkDelDef->setChecked(false);
        dlg.txtNumClips->setValue(33);
    }, false);
    EXPECT_FALSE(wiring().dialogOpen());
    EXPECT_EQ(withdrawn, 1);
    EXPECT_EQ(registered, 1);
    EXPECT_EQ(apptest::settingsRows(ctx->store), before);
    EXPECT_EQ(purge(def), "L00005");
    EXPECT_EQ(purge(trash), "Dabc");
}

TEST_F(OptionsTest, ProgramWideHotkeysAreOffTheAirWhileTheDialogIsOpen)
{
    preset({{"PastePicker", "1"}, {"PPickerHK", "Ctrl+Shift+V"}});
    open(false);
    auto* desktop = static_cast<SimDesktop*>(ctx->desktop.get());
    auto held = [desktop] {
        QStringList out;
        for (const KeyCombo& c : desktop->registeredHotkeys())
            out << QKeySequence(QKeyCombination(c.modifiers, Qt::Key(c.key))).toString();
        out.sort();
        return out;
    };
    const QStringList before = held();
    ASSERT_TRUE(before.contains("Alt+Down"));
    ASSERT_TRUE(before.contains("Ctrl+Shift+V"));
    QStringList during;
    runOptions([&](TfrmSettings&) { during = held(); }, false);
    EXPECT_FALSE(during.contains("Alt+Down"));
    EXPECT_FALSE(during.contains("Alt+Up"));
    EXPECT_FALSE(during.contains("Ctrl+Shift+V"));
    EXPECT_EQ(held(), before);
}

TEST_F(OptionsTest, PurgeRulesOfTheDefaultAndTrashCategories)
{
    open();
    const qint64 def = ctx->session.defaultCategoryId;
    const qint64 trash = ctx->session.trashCategoryId;
    struct Case {
        const char* label;
        const char* defBefore;
        std::function<void(TfrmSettings&)> edit;
        const char* defAfter;
        const char* trashAfter;
    } cases[] = {
        {"L opens checked with its number and becomes D", "L00100",
         [](TfrmSettings& d) {
             EXPECT_TRUE(d.chkDelDef->isChecked());
             EXPECT_TRUE(d.txtDefDays->isEnabled());
             EXPECT_EQ(d.txtDefDays->text(), "100");
         },
         "D00100", "N00000"},
        {"123456 is cut to five digits", "N00000",
         [](TfrmSettings& d) {
             EXPECT_FALSE(d.chkDelDef->isChecked());
             EXPECT_FALSE(d.txtDefDays->isEnabled());
             d.chkDelDef->setChecked(true);
             d.txtDefDays->setText("123456");
             d.chkDelTrash->setChecked(true);
             d.txtTrashDays->clear();
             QTest::keyClicks(d.txtTrashDays, "x7");
         },
         "D12345", "D00007"},
        {"unticked means never", "D00030", [](TfrmSettings& d) { d.chkDelDef->setChecked(false); }, "N00000",
         "D00007"},
    };
    for (const Case& c : cases) {
        setPurge(def, c.defBefore);
        runOptions(c.edit, true);
        EXPECT_EQ(purge(def), c.defAfter) << c.label;
        EXPECT_EQ(purge(trash), c.trashAfter) << c.label;
    }
}

TEST_F(OptionsTest, AnEmptyOrZeroPurgeBoxIsRefusedOrConfirmed)
{
    open();
    const qint64 def = ctx->session.defaultCategoryId;
    setPurge(def, "D00030");
    bool accepted = true;
    runOptions([&](TfrmSettings& dlg) {
        dlg.txtNumClips->setValue(20);
        dlg.txtDefDays->clear();
        dlg.accept();
        accepted = dlg.result() == QDialog::Accepted;
    }, false);
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(prompter->lastText().startsWith("Please enter the number of days"));
    EXPECT_EQ(purge(def), "D00030");
    EXPECT_EQ(readSetting(ctx->store, "NumClips"), "10"); // nothing written

    prompter->answers.enqueue(MsgResult::No);
    runOptions([&](TfrmSettings& dlg) {
        dlg.txtDefDays->setText("0");
        dlg.accept();
        accepted = dlg.result() == QDialog::Accepted;
    }, false);
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(prompter->lastText().contains("deletes every clip"));
    EXPECT_EQ(purge(def), "D00030");

    prompter->answers.enqueue(MsgResult::Yes);
    runOptions([&](TfrmSettings& dlg) { dlg.txtDefDays->setText("0"); }, true);
    EXPECT_EQ(purge(def), "D00000");
}

TEST_F(OptionsTest, OkWritesTheValuesAutostartSplashAndTheSealedPassword)
{
    open();
    ASSERT_FALSE(hasAutostartEntry());
    runOptions([](TfrmSettings& d) {
        d.chkWinStart->setChecked(true);
        d.chkSplash->setChecked(false);
        d.txtSMTPPass->setText("s3cret");
        EXPECT_EQ(d.txtSMTPPass->echoMode(), QLineEdit::Password);
        d.txtNumClips->setValue(25);
        d.chkPastePicker->setChecked(true);
        EXPECT_EQ(d.hkPastePicker->keySequence(), QKeySequence("Ctrl+V"));
        d.chkOpenWindow->setChecked(true);
        d.hkOpenWindow->setKeySequence(QKeySequence("Ctrl+Shift+F9"));
        d.chkEnableURLs->setChecked(false);
        d.cboColors->setCurrentIndex(d.cboColors->findText("Red"));
        d.chkBackup->setChecked(true);
        d.txtNumBaks->setValue(4);
        d.txtSizeListFont->setText("11");
    }, true);
    const auto rows = apptest::settingsRows(ctx->store);
    EXPECT_EQ(rows.value("WinStart"), "1");
    EXPECT_TRUE(hasAutostartEntry());
    EXPECT_EQ(ctx->registry.read("SplashScreen4"), "N");
    EXPECT_NE(rows.value("smtppass"), "s3cret");
    EXPECT_FALSE(rows.value("smtppass").contains("s3cret"));
    EXPECT_EQ(unprotectSecret(rows.value("smtppass")), "s3cret");
    EXPECT_EQ(rows.value("NumClips"), "25");
    EXPECT_EQ(rows.value("PastePicker"), "1");
    EXPECT_EQ(rows.value("PPickerHK"), "Ctrl+V");
    EXPECT_EQ(rows.value("OpenCB"), "1");
    EXPECT_EQ(rows.value("OpenCBHK"), "Shift+Ctrl+F9");
    EXPECT_EQ(rows.value("DisableURLs"), "1");
    EXPECT_EQ(rows.value("URLColor"), "255");
    EXPECT_EQ(rows.value("Backup"), "1");
    EXPECT_EQ(rows.value("NumBaks"), "4");
    EXPECT_EQ(rows.value("SizeClipListFont"), "11");
    // The reload took them in.
    EXPECT_EQ(ctx->prefs.numClips, 25);
    EXPECT_TRUE(ctx->prefs.backup);
    EXPECT_EQ(registered, 1);

    runOptions([](TfrmSettings& d) {
        EXPECT_TRUE(d.chkWinStart->isChecked());
        EXPECT_FALSE(d.chkSplash->isChecked());
        EXPECT_EQ(d.txtSMTPPass->text(), "s3cret");
        d.chkWinStart->setChecked(false);
    }, true);
    EXPECT_FALSE(hasAutostartEntry());
    EXPECT_EQ(readSetting(ctx->store, "WinStart"), "0");
}

// The captions say what the program does here: an autostart entry of the
// desktop, any sound file the sound library plays.
TEST_F(OptionsTest, CaptionsNameWhatTheProgramDoesOnThisDesktop)
{
    open();
    runOptions([this](TfrmSettings& d) {
        EXPECT_EQ(d.chkWinStart->text(), "Start Cuttlebox when I log in");
        EXPECT_EQ(d.chkWavFile->text(), "Play this sound file when capturing clips :");
        d.chkWavFile->setChecked(true);
        prompter->paths.enqueue(std::nullopt);
        d.btnWavBrowse->click();
        ASSERT_FALSE(prompter->fileFilters.isEmpty());
        const QString filter = prompter->fileFilters.last();
        for (const char* pattern : {"*.wav", "*.ogg", "*.oga", "(*)"})
            EXPECT_TRUE(filter.contains(QLatin1String(pattern))) << filter.toStdString() << " lacks " << pattern;
        EXPECT_FALSE(filter.contains("Wav Files")) << filter.toStdString();
    }, false);
}

TEST_F(OptionsTest, OutOfRangeSettingsOpenWithSensibleValuesAndNoGarbageGoesBack)
{
    preset({{"NumClips", "999"}, {"NumBaks", "-3"}, {"CommentSize", "0"}, {"DblClick", "7"}, {"ImageScale", "9"},
            {"URLColor", "123456789"}, {"PasteNext", "1"}, {"PasteNextHK", "no such key"}});
    open();
    runOptions([](TfrmSettings& d) {
        EXPECT_EQ(d.txtNumClips->value(), 50);
        EXPECT_EQ(d.txtNumBaks->value(), 1);
        EXPECT_EQ(d.txtSizeCommentsFont->text(), "10");
        EXPECT_TRUE(d.rbViewProperties->isChecked());
        d.txtSizeCatFont->clear(); // emptied: keeps what it held
    }, true);
    const auto rows = apptest::settingsRows(ctx->store);
    EXPECT_EQ(rows.value("NumClips"), "50");
    EXPECT_EQ(rows.value("NumBaks"), "1");
    EXPECT_EQ(rows.value("CommentSize"), "10");
    EXPECT_EQ(rows.value("SizeCatFont"), "8");
    EXPECT_EQ(rows.value("DblClick"), "1");
    EXPECT_EQ(rows.value("ImageScale"), "0");
    EXPECT_EQ(rows.value("URLColor"), "123456789"); // a custom colour stays
    EXPECT_EQ(rows.value("PasteNextHK"), "");
}

// A clip stored right after the store was opened again has its sort keys
// from its own insert, as at start: nothing is left for a later fill.
static void expectKeysFromTheInsert(ClipStore& store, qint64 category, const char* where)
{
    const QString name = QStringLiteral("stored after the reopening");
    const qint64 id = insertClip(store, ClipRecord{0, category, name, 1, "", "", "Text"}, "x");
    Query q = store.query("SELECT Stale, NameKey, DateKey FROM CLIPSORT WHERE ClipID = ?", {id});
    ASSERT_TRUE(q.next()) << where;
    EXPECT_EQ(q.int64(0), 0) << where;
    EXPECT_EQ(q.blob(1), textSortKey(name)) << where;
    EXPECT_FALSE(q.isNull(2)) << where;
}

TEST_F(OptionsTest, TheAdvancedPageStatesTheLimitsNoSettingLifts)
{
    open();
    runOptions([](TfrmSettings& d) {
        auto* label = d.findChild<QLabel*>("lblFixedLimits");
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), "Never stored, whatever is set above: text of more than 4,194,304 characters, "
                                 "lists of more than 100,000 files, pictures of more than 40,000,000 pixels, "
                                 "and copies larger than 64 MB.");
    }, false);
}

TEST_F(OptionsTest, TheDatabaseMovesAndTheNextStartFindsItThroughDataDir)
{
    open();
    insertClip(ctx->store, ClipRecord{0, ctx->session.defaultCategoryId, "kept", 1, "", "", "Text"}, "x");
    const qint64 clips = ctx->store.scalar("SELECT count(*) FROM CLIPDATA").toLongLong();
    QTemporaryDir target;
    prompter->paths.enqueue(target.path());
    runOptions([](TfrmSettings& d) { d.DataBrowseBtn->click(); }, true);
    EXPECT_EQ(ctx->dataFolder, target.path());
    EXPECT_EQ(ctx->registry.read("DataDir"), target.path());
    EXPECT_TRUE(QFile::exists(target.filePath("cuttlebox.db3")));
    EXPECT_FALSE(QFile::exists(data.filePath("cuttlebox.db3")));
    EXPECT_EQ(ctx->store.path(), target.filePath("cuttlebox.db3"));
    EXPECT_EQ(ctx->store.scalar("SELECT count(*) FROM CLIPDATA").toLongLong(), clips);
    expectKeysFromTheInsert(ctx->store, ctx->session.defaultCategoryId, "moved");
    close();

    open();
    EXPECT_EQ(ctx->dataFolder, target.path());
    EXPECT_EQ(ctx->store.scalar("SELECT count(*) FROM CLIPDATA").toLongLong(), clips + 1);
}

TEST_F(OptionsTest, AMoveThatCannotBeMadeKeepsTheOldFolderAndLosesNothing)
{
    open();
    insertClip(ctx->store, ClipRecord{0, ctx->session.defaultCategoryId, "kept", 1, "", "", "Text"}, "x");
    const qint64 clips = ctx->store.scalar("SELECT count(*) FROM CLIPDATA").toLongLong();
    for (const QString& bad : {QString("/proc"), data.path() + "/no/such/folder"}) {
        prompter->paths.enqueue(bad);
        runOptions([](TfrmSettings& d) { d.DataBrowseBtn->click(); }, true);
        EXPECT_EQ(ctx->dataFolder, data.path()) << bad.toStdString();
        EXPECT_EQ(ctx->registry.read("DataDir"), data.path());
        EXPECT_TRUE(ctx->store.isOpen());
        EXPECT_EQ(ctx->store.scalar("SELECT count(*) FROM CLIPDATA").toLongLong(), clips);
        EXPECT_TRUE(prompter->lastText().startsWith("The database could not be moved")) << bad.toStdString();
    }

    // Failing after the store was closed for the copy: the old file is
    // opened again, the same way as at start.
    QTemporaryDir target;
    ASSERT_TRUE(QDir().mkpath(target.filePath("cuttlebox.db3.part/in the way")));
    prompter->paths.enqueue(target.path());
    runOptions([](TfrmSettings& d) { d.DataBrowseBtn->click(); }, true);
    EXPECT_EQ(ctx->dataFolder, data.path());
    EXPECT_EQ(ctx->store.path(), data.filePath("cuttlebox.db3"));
    EXPECT_TRUE(prompter->lastText().startsWith("The database could not be moved")) << prompter->lastText().toStdString();
    EXPECT_EQ(ctx->store.scalar("SELECT count(*) FROM CLIPDATA").toLongLong(), clips);
    expectKeysFromTheInsert(ctx->store, ctx->session.defaultCategoryId, "kept");
}

TEST(DataFolderMove, ATargetThatHoldsADatabaseIsReplacedOnlyWhenConfirmed)
{
    QTemporaryDir from, to;
    ShellRegistry registry(from.filePath("registry.ini"));
    ScriptedPrompter prompter;
    {
        ClipStore other;
        other.open(to.filePath("cuttlebox.db3"));
        upgradeDatabase(other);
        other.exec("INSERT INTO SETTINGS (NAME, VALUE) VALUES ('Mine', 'other')");
    }
    ClipStore store;
    store.open(from.filePath("cuttlebox.db3"));
    upgradeDatabase(store);
    store.exec("INSERT INTO SETTINGS (NAME, VALUE) VALUES ('Mine', 'moved')");

    prompter.answers.enqueue(MsgResult::No);
    DataMoveOutcome out = moveDatabaseFolder(store, from.path(), to.path(), registry, prompter);
    EXPECT_FALSE(out.moved);
    EXPECT_TRUE(out.error.isEmpty());
    EXPECT_EQ(readSetting(store, "Mine"), "moved");
    EXPECT_EQ(store.path(), from.filePath("cuttlebox.db3"));

    prompter.answers.enqueue(MsgResult::Yes);
    out = moveDatabaseFolder(store, from.path(), to.path(), registry, prompter);
    EXPECT_TRUE(out.moved) << out.error.toStdString();
    EXPECT_EQ(readSetting(store, "Mine"), "moved");
    EXPECT_EQ(store.path(), to.filePath("cuttlebox.db3"));
    EXPECT_FALSE(QFile::exists(from.filePath("cuttlebox.db3")));
    EXPECT_FALSE(QFile::exists(to.filePath("cuttlebox.db3.replaced")));
    EXPECT_EQ(registry.read("DataDir"), to.path());
}

TEST_F(OptionsTest, HousekeepingCommands)
{
    preset({});
    {
        ClipStore store;
        store.open(data.filePath("cuttlebox.db3"));
        writeClipBlob(store, "left behind", 424242);
    }
    open();
    // The purge ran before the tree was built.
    EXPECT_EQ(ctx->store.scalar("SELECT count(*) FROM BLOBS WHERE ClipID=424242").toLongLong(), 0);

    QAction* backup = main->commands().action("mnuBackup");
    ASSERT_TRUE(backup->isEnabled());
    backup->trigger();
    const QRegularExpression reported("^Database Files Backed Up to " + QRegularExpression::escape(data.path())
                                      + "/Backups/\\d{14}$");
    EXPECT_TRUE(reported.match(prompter->lastText()).hasMatch()) << prompter->lastText().toStdString();
    EXPECT_EQ(QDir(data.filePath("Backups")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);

    QAction* pack = main->commands().action("mnuPack");
    ASSERT_TRUE(pack->isEnabled());
    const int shown = prompter->shown.size();
    pack->trigger();
    EXPECT_EQ(prompter->shown.size(), shown);
}

TEST_F(OptionsTest, Screenshots)
{
    open();
    const QString out = qEnvironmentVariable("CB_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "CB_SCREENSHOT_DIR not set";
    runOptions([&](TfrmSettings& d) {
        d.show();
        for (int i = 0; i < d.pageControl()->count(); ++i) {
            d.pageControl()->setCurrentIndex(i);
            QApplication::processEvents();
            EXPECT_TRUE(d.grab().save(out + QString("/options-%1.png").arg(i)));
        }
    }, false);
}
