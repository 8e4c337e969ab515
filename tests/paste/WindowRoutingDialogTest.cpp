// The Window Routing dialog over a real settings table and the simulated
// desktop's windows.
#include "paste/WindowRouting.h"
#include "paste/WindowRoutingDialog.h"
#include "platform/sim/ScriptedPrompter.h"
#include "platform/sim/SimDesktop.h"
#include "store/ClipStore.h"
#include "store/Preferences.h"
#include "store/SchemaUpgrade.h"
#include "store/SettingsTable.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace cb;

namespace {

struct DialogWorld {
    QTemporaryDir dir;
    ClipStore store;
    Preferences prefs;
    SimDesktop sim;
    ScriptedPrompter prompter;

    DialogWorld()
    {
        store.open(dir.filePath(QStringLiteral("cuttlebox.db3")));
        upgradeDatabase(store);
        sim.addWindow(QStringLiteral("Notes"));
        const WindowId hidden = sim.addWindow(QStringLiteral("Hidden One"));
        sim.setVisible(hidden, false);
        sim.addWindow(QString()); // untitled
        sim.addWindow(QStringLiteral("Notes")); // a shared title is offered once
        const WindowId panel = sim.addWindow(QStringLiteral("Panel"));
        sim.setDockOrDesktop(panel, true);
        sim.addWindow(QStringLiteral("Editor"));
    }
    QString setting(const char* key) { return readSetting(store, QString::fromLatin1(key)); }
};

QStringList items(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

TEST(WindowRoutingDialog, ListsTheVisibleTitledWindows)
{
    DialogWorld w;
    TfrmWindowRouting dialog(w.sim, w.store, w.prefs, &w.prompter);
    EXPECT_EQ(items(dialog.cboSourceWindow), (QStringList{"<Any Window>", "Editor", "Notes"}));
    EXPECT_EQ(items(dialog.cboWindowTitle), (QStringList{"Editor", "Notes"}));
    // Nothing stored yet: off, every source, the rest disabled.
    EXPECT_FALSE(dialog.chkWindowRouting->isChecked());
    EXPECT_EQ(dialog.cboSourceWindow->currentText(), QStringLiteral("<Any Window>"));
    for (QWidget* c : std::initializer_list<QWidget*>{dialog.cboSourceWindow, dialog.cboWindowTitle,
                                                      dialog.txtPrePaste, dialog.txtPostPaste,
                                                      dialog.SpeedButton1, dialog.SpeedButton2})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    dialog.chkWindowRouting->click();
    EXPECT_TRUE(dialog.cboWindowTitle->isEnabled());
    EXPECT_TRUE(dialog.txtPostPaste->isEnabled());

    // Refreshing picks up a new window and keeps what was typed.
    dialog.cboWindowTitle->setCurrentText(QStringLiteral("Typed Title"));
    w.sim.addWindow(QStringLiteral("Fresh"));
    dialog.SpeedButton1->click();
    EXPECT_EQ(items(dialog.cboWindowTitle), (QStringList{"Fresh", "Editor", "Notes"}));
    EXPECT_EQ(dialog.cboWindowTitle->currentText(), QStringLiteral("Typed Title"));

    dialog.resize(495, 331);
    EXPECT_TRUE(cbtest::saveScreenshot(dialog.grab().toImage(), QStringLiteral("routing-dialog.png")));
    EXPECT_EQ(dialog.size(), QSize(495, 331));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Window Routing"));
}

TEST(WindowRoutingDialog, OkStoresTheFiveSettingsAndTheCopiesInMemory)
{
    DialogWorld w;
    TfrmWindowRouting dialog(w.sim, w.store, w.prefs, &w.prompter);
    dialog.chkWindowRouting->click();
    dialog.cboSourceWindow->setCurrentText(QStringLiteral("Editor"));
    dialog.cboWindowTitle->setCurrentText(QStringLiteral("Notes"));
    dialog.txtPrePaste->setPlainText(QStringLiteral("{CTRL+END}\n- "));
    dialog.txtPostPaste->setPlainText(QStringLiteral("{ENTER}"));
    ASSERT_TRUE(dialog.Button1Click());
    EXPECT_EQ(w.setting("WindowRouting"), QStringLiteral("1"));
    EXPECT_EQ(w.setting("WRSource"), QStringLiteral("Editor"));
    EXPECT_EQ(w.setting("WRTitle"), QStringLiteral("Notes"));
    EXPECT_EQ(w.setting("WRPrePaste"), QStringLiteral("{CTRL+END}\n- "));
    EXPECT_EQ(w.setting("WRPostPaste"), QStringLiteral("{ENTER}"));
    EXPECT_TRUE(w.prefs.windowRouting);
    EXPECT_EQ(w.prefs.wrTitle, QStringLiteral("Notes"));
    EXPECT_EQ(w.prefs.wrPrePaste, QStringLiteral("{CTRL+END}\n- "));
    EXPECT_TRUE(routingSourceMatches(w.prefs, QStringLiteral("Editor")));

    // Opened again it shows what was stored; switched off, the values stay
    // stored but routing forgets them.
    TfrmWindowRouting again(w.sim, w.store, w.prefs, &w.prompter);
    EXPECT_TRUE(again.chkWindowRouting->isChecked());
    EXPECT_EQ(again.cboSourceWindow->currentText(), QStringLiteral("Editor"));
    EXPECT_EQ(again.cboWindowTitle->currentText(), QStringLiteral("Notes"));
    EXPECT_EQ(again.txtPostPaste->toPlainText(), QStringLiteral("{ENTER}"));
    again.chkWindowRouting->click();
    ASSERT_TRUE(again.Button1Click());
    EXPECT_EQ(w.setting("WindowRouting"), QStringLiteral("0"));
    EXPECT_EQ(w.setting("WRTitle"), QStringLiteral("Notes"));
    EXPECT_FALSE(w.prefs.windowRouting);
    EXPECT_EQ(w.prefs.wrTitle, QString());
    EXPECT_FALSE(routingSourceMatches(w.prefs, QStringLiteral("Editor")));
}

TEST(WindowRoutingDialog, CancelStoresNothing)
{
    DialogWorld w;
    TfrmWindowRouting dialog(w.sim, w.store, w.prefs, &w.prompter);
    dialog.chkWindowRouting->click();
    dialog.cboWindowTitle->setCurrentText(QStringLiteral("Notes"));
    dialog.Button2->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(w.setting("WindowRouting"), QString());
    EXPECT_FALSE(w.prefs.windowRouting);
}

} // namespace
