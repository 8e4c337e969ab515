// Recall in the composed main window on the simulated desktop: the copy
// commands and the list's keys go through PasteClip, AutoPaste's switch, the
// hotkeys from start to close, and the properties dialog from the list.
#include "app/AppContext.h"
#include "app/CommandSet.h"
#include "app/Composition.h"
#include "app/PasteWiring.h"
#include "app/ShellRegistry.h"
#include "app/TfrmMain.h"
#include "browse/BrowsePanes.h"
#include "browse/ClipListModel.h"
#include "capture/CaptureCycle.h"
#include "capture/ClipCreator.h"
#include "paste/ClipPaster.h"
#include "paste/HotkeyManager.h"
#include "paste/TfrmProperties.h"
#include "platform/sim/ScriptedPrompter.h"
#include "platform/sim/SimDesktop.h"
#include "store/ClipRows.h"
#include "store/SettingsTable.h"
#include "viewer/ClipViewer.h"
#include "CaptureWindowFixture.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace cb;

namespace {

struct PasteWiringTest : apptest::CaptureWindowFixture {
    void SetUp() override
    {
        CaptureWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(composition->paste() && composition->paste()->paster());
    }
    BrowsePanes* browse() { return main->panes().browse; }
    QByteArray clipboardText() { return desktop->externalRead(QStringLiteral("text/plain")).value_or(QByteArray()); }
    int clipCount() { return int(clipsInCategory(ctx->store, ctx->session.defaultCategoryId).size()); }

    // Another program takes the clipboard; not stored, so the list and its
    // selection stay as they are.
    void clipboardTakenElsewhere()
    {
        command("mnuCapOn")->trigger();
        desktop->setExternalClipboard({{QStringLiteral("text/plain"), QByteArray("someone else")}});
        QApplication::processEvents();
        command("mnuCapOn")->trigger();
        ASSERT_TRUE(command("mnuCapOn")->isChecked());
    }

    // A stored clip selected in the list, and the clipboard taken by another
    // program afterwards.
    qint64 storedAndSelected(const QString& text)
    {
        copyElsewhere(text);
        const qint64 id = browse()->selectedClipId();
        EXPECT_NE(id, 0);
        clipboardTakenElsewhere();
        EXPECT_EQ(browse()->selectedClipId(), id);
        return id;
    }
};

TEST_F(PasteWiringTest, ListCopyKeysMenusAndViewerPutTheWholeClipOnTheClipboard)
{
    storedAndSelected(QStringLiteral("first line\nsecond line"));
    const int clips = clipCount();
    QTreeView* list = browse()->clipList();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboardText(), QByteArray("first line\nsecond line"));
    QApplication::processEvents();
    EXPECT_EQ(clipCount(), clips) << "our own write was captured";

    for (const char* how : {"mnuCopy", "popCopy", "viewer"}) {
        clipboardTakenElsewhere();
        const QString name = QString::fromLatin1(how);
        if (name == QLatin1String("viewer")) {
            emit main->panes().clipViewer->copyClipRequested(browse()->selectedClipId());
        } else if (name == QLatin1String("popCopy")) {
            QAction* pop = nullptr;
            for (QAction* a : browse()->clipPopup()->actions())
                if (a->objectName() == name)
                    pop = a;
            ASSERT_TRUE(pop);
            browse()->clipPopup()->aboutToShow();
            ASSERT_TRUE(pop->isEnabled());
            pop->trigger();
        } else {
            ASSERT_TRUE(command(how)->isEnabled());
            command(how)->trigger();
        }
        EXPECT_EQ(clipboardText(), QByteArray("first line\nsecond line")) << how;
    }
    QApplication::processEvents();
    EXPECT_EQ(clipCount(), clips);
}

TEST_F(PasteWiringTest, CutCopiesTheClipThenDeletesIt)
{
    const qint64 id = storedAndSelected(QStringLiteral("cut me"));
    browse()->clipList()->setFocus();
    command("mnuCut")->trigger();
    EXPECT_EQ(clipboardText(), QByteArray("cut me"));
    EXPECT_EQ(browse()->clipModel()->rowOfClip(id), -1);
}

TEST_F(PasteWiringTest, DoubleClickCopiesWithDblClick2)
{
    ctx->prefs.dblClick = 2;
    storedAndSelected(QStringLiteral("double"));
    QTreeView* list = browse()->clipList();
    emit list->doubleClicked(browse()->clipModel()->index(0, 0));
    EXPECT_EQ(clipboardText(), QByteArray("double"));
    // Enter on the list does the same.
    clipboardTakenElsewhere();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(clipboardText(), QByteArray("double"));
}

TEST_F(PasteWiringTest, AutoPasteSwitchFollowsBothItemsTheSettingAndThePanel)
{
    QAction* menu = command("mnuAutoPaste");
    QAction* tray = command("popAutoPaste");
    QLabel* panel = main->statusPanel(1);
    ASSERT_TRUE(menu && tray && panel);
    EXPECT_FALSE(menu->isChecked());
    menu->trigger();
    EXPECT_TRUE(menu->isChecked());
    EXPECT_TRUE(tray->isChecked());
    EXPECT_TRUE(ctx->prefs.autoPaste);
    EXPECT_EQ(readSetting(ctx->store, "AutoPaste"), "1");
    EXPECT_EQ(panel->text(), "AutoPaste On");
    tray->trigger();
    EXPECT_FALSE(menu->isChecked());
    EXPECT_EQ(readSetting(ctx->store, "AutoPaste"), "0");
    EXPECT_EQ(panel->text(), "AutoPaste Off");
    menu->trigger();
    panel->setText("something else");
    menu->trigger();
    EXPECT_EQ(panel->text(), "something else");
}

TEST_F(PasteWiringTest, AutoPasteCopyPastesIntoTheLastOtherWindow)
{
    command("mnuAutoPaste")->trigger();
    storedAndSelected(QStringLiteral("into the editor"));
    ctx->session.autoPasteTarget = editor;
    desktop->focusWindow(ctx->session.mainWindow);
    command("mnuCopy")->trigger();
    EXPECT_EQ(desktop->windowText(editor), QStringLiteral("into the editor"));

    // No target recorded and our window in front: no keys at all.
    ctx->session.autoPasteTarget = 0;
    desktop->focusWindow(ctx->session.mainWindow);
    desktop->clearKeyLog();
    command("mnuCopy")->trigger();
    EXPECT_TRUE(desktop->keyLog().isEmpty());
}

TEST_F(PasteWiringTest, HotkeysFromStartToCloseAndTheHotkeyColumn)
{
    const qint64 id = storedAndSelected(QStringLiteral("with a hotkey"));
    ctx->store.exec("UPDATE CLIPDATA SET HotkeyChars='K', HotkeyAction=0 WHERE ROWID=?", {id});
    browse()->refresh();
    QApplication::processEvents();
    ClipListModel* model = browse()->clipModel();
    const int row = model->rowOfClip(id);
    ASSERT_GE(row, 0);
    EXPECT_EQ(model->data(model->index(row, ClipListModel::HotkeyCol)).toString(), "CTRL-ALT-K");

    const auto combos = desktop->registeredHotkeys().values();
    EXPECT_TRUE(combos.contains(KeyCombo{Qt::AltModifier, Qt::Key_Down}));
    EXPECT_TRUE(combos.contains(KeyCombo{Qt::AltModifier, Qt::Key_Up}));
    composition->paste()->hotkeys()->RegisterClipHotkeys();
    ASSERT_TRUE(desktop->pressHotkey({Qt::ControlModifier | Qt::AltModifier, Qt::Key_K}));
    EXPECT_EQ(clipboardText(), QByteArray("with a hotkey"));

    main->mnuExitClick();
    ASSERT_TRUE(main->closed());
    EXPECT_TRUE(desktop->registeredHotkeys().isEmpty());
}

TEST_F(PasteWiringTest, PropertiesFromTheListUpdateTheRowAndRegisterTheHotkey)
{
    ctx->prefs.dblClick = 1;
    const qint64 id = storedAndSelected(QStringLiteral("properties"));
    bool sawDialog = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TfrmProperties*>(QApplication::activeModalWidget());
        if (!d)
            return;
        sawDialog = true;
        d->findChild<QLineEdit*>("txtName")->setText("renamed");
        d->findChild<QCheckBox*>("chkHotKey")->click();
        d->findChild<QPushButton*>("btnOK")->click();
    });
    QTreeView* list = browse()->clipList();
    emit list->doubleClicked(browse()->clipModel()->index(browse()->clipModel()->rowOfClip(id), 0));
    ASSERT_TRUE(sawDialog);
    ClipListModel* model = browse()->clipModel();
    const int row = model->rowOfClip(id);
    EXPECT_EQ(model->data(model->index(row, ClipListModel::NameCol)).toString(), "renamed");
    EXPECT_EQ(model->data(model->index(row, ClipListModel::HotkeyCol)).toString(), "CTRL-ALT-A");
    EXPECT_TRUE(desktop->registeredHotkeys().values().contains(
        KeyCombo{Qt::ControlModifier | Qt::AltModifier, Qt::Key_A}));
}

} // namespace
