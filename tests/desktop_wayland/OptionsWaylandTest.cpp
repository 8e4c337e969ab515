// The Options dialog's Hotkeys page on Wayland: the lines to paste into the
// compositor's configuration, for the hotkeys set and the clips that carry one.
#include "TestSupport.h"
#include "app/ShellRegistry.h"
#include "app/TfrmSettings.h"
#include "platform/DesktopChoice.h"
#include "platform/sim/ScriptedPrompter.h"
#include "store/ClipStore.h"
#include "store/SchemaUpgrade.h"
#include "store/SettingsTable.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(OptionsWayland, HotkeysPageShowsTheCompositorLinesForEachHotkey)
{
    // The compositor under test offers data-control: the program would run on Wayland.
    ASSERT_EQ(cb::chooseDesktopAtStart().kind, cb::DesktopKind::Wayland);
    QTemporaryDir dir;
    cb::ClipStore store;
    store.open(dir.filePath(QStringLiteral("cuttlebox.db3")));
    cb::upgradeDatabase(store);
    cb::writeSetting(store, QStringLiteral("PPickerHK"), QStringLiteral("Ctrl+Alt+V"));
    cb::writeSetting(store, QStringLiteral("PasteNext"), QStringLiteral("1"));
    cb::writeSetting(store, QStringLiteral("PasteNextHK"), QStringLiteral("Alt+Down"));
    store.exec(QStringLiteral("INSERT INTO CLIPDATA (CatID, Name, Type, HotkeyChars, HotkeyAction) "
                              "VALUES (2, 'signature', 'Text', '3Q', 1)"));
    const qint64 clip = store.lastInsertRowId();
    cb::ShellRegistry registry(dir.filePath(QStringLiteral("registry.conf")));
    cb::ScriptedPrompter prompter;
    cb::TfrmSettings dialog(store, registry, prompter);
    dialog.executablePath = QStringLiteral("/usr/bin/cuttlebox");
    cb::OptionsInputs inputs;
    inputs.prefs.pastePicker = true;
    dialog.formShow(inputs);
    auto* lines = dialog.findChild<QPlainTextEdit*>(QStringLiteral("txtCompositorBindings"));
    auto* compositor = dialog.findChild<QComboBox*>(QStringLiteral("cboCompositor"));
    ASSERT_TRUE(lines && compositor);
    const QString text = lines->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("bindsym --no-repeat Ctrl+Mod1+v exec /usr/bin/cuttlebox --command picker")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("bindsym --no-repeat Shift+Ctrl+q exec /usr/bin/cuttlebox --command paste %1").arg(clip)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("# Next Clip (Alt+Down)"))) << text.toStdString();
    compositor->setCurrentIndex(1);
    EXPECT_TRUE(lines->toPlainText().startsWith(QStringLiteral("bind = CTRL ALT, v, exec, /usr/bin/cuttlebox --command picker")))
        << lines->toPlainText().toStdString();

    const QString out = qEnvironmentVariable("CB_WAYLAND_SHOTS");
    if (!out.isEmpty()) {
        compositor->setCurrentIndex(0);
        dialog.show();
        dialog.pageControl()->setCurrentIndex(2);
        cbtest::waitFor([&] { return dialog.isVisible(); }, 2000);
        QCoreApplication::processEvents();
        dialog.grab().save(out + QStringLiteral("/wayland-options-hotkeys.png"));
    }
}
