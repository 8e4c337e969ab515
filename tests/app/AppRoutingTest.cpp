// Window routing in the composed main window on the simulated desktop: the
// "&Window Routing..." command opens the dialog, OK switches routing on (the
// command checked, the settings stored), and each capture is then pasted into
// the target; a settings reload keeps it; switched off, nothing is routed.
#include "app/AppContext.h"
#include "app/CommandSet.h"
#include "app/Composition.h"
#include "app/ShellRegistry.h"
#include "app/TfrmMain.h"
#include "capture/CaptureCycle.h"
#include "paste/WindowRoutingDialog.h"
#include "platform/sim/ScriptedPrompter.h"
#include "platform/sim/SimDesktop.h"
#include "store/SettingsTable.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace cb;

namespace {

struct AppRoutingTest : ::testing::Test {
    QTemporaryDir data;
    std::unique_ptr<AppContext> ctx;
    SimDesktop* desktop = nullptr;
    std::unique_ptr<TfrmMain> main;
    std::unique_ptr<Composition> composition;
    WindowId editor = 0, target = 0;

    void SetUp() override
    {
        ShellRegistry().write("DataDir", data.path());
        ctx = std::make_unique<AppContext>();
        ctx->prompter = std::make_unique<ScriptedPrompter>();
        auto d = std::make_unique<SimDesktop>();
        desktop = d.get();
        ctx->desktop = std::move(d);
        target = desktop->addWindow("Journal", "journal");
        editor = desktop->addWindow("notes.txt - Editor", "editor");
        desktop->focusWindow(editor);

        main = std::make_unique<TfrmMain>(*ctx);
        composition = std::make_unique<Composition>(*ctx, *main);
        ASSERT_EQ(main->formCreate(), TfrmMain::CreateResult::Ok);
        main->showAtStart();
        QApplication::processEvents();
        ASSERT_TRUE(composition->capture());
        composition->capture()->setSoundPlayer({});
        desktop->focusWindow(editor);
    }

    void TearDown() override
    {
        if (main && !main->closed())
            main->mnuExitClick();
        composition.reset();
        main.reset();
        ctx.reset();
    }

    void copyElsewhere(const QString& text)
    {
        CaptureCycle* cycle = composition->capture();
        const quint64 before = cycle->cyclesRun();
        desktop->setExternalClipboard({{QStringLiteral("UTF8_STRING"), text.toUtf8()}});
        ASSERT_TRUE(cbtest::waitFor([&] { return cycle->cyclesRun() > before && cycle->isIdle(); }));
    }

    // Runs the command; fill sets up the dialog, which is then confirmed.
    void routingDialog(const std::function<void(TfrmWindowRouting&)>& fill)
    {
        QAction* command = main->commands().action(QStringLiteral("WindowRouting1"));
        ASSERT_TRUE(command);
        ASSERT_TRUE(command->isEnabled());
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TfrmWindowRouting*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = true;
            fill(*dialog);
            if (dialog->Button1Click())
                dialog->accept();
        });
        command->trigger();
        EXPECT_TRUE(seen);
    }
};

TEST_F(AppRoutingTest, TheDialogSwitchesRoutingOnAndCapturesAreRouted)
{
    QAction* command = main->commands().action(QStringLiteral("WindowRouting1"));
    EXPECT_FALSE(command->isChecked());
    routingDialog([](TfrmWindowRouting& d) {
        d.chkWindowRouting->click();
        EXPECT_EQ(d.cboSourceWindow->itemText(0), QStringLiteral("<Any Window>"));
        d.cboWindowTitle->setCurrentText(QStringLiteral("Journal"));
        d.txtPostPaste->setPlainText(QStringLiteral("{ENTER}"));
    });
    EXPECT_TRUE(command->isChecked());
    EXPECT_EQ(readSetting(ctx->store, QStringLiteral("WindowRouting")), QStringLiteral("1"));
    EXPECT_EQ(readSetting(ctx->store, QStringLiteral("WRTitle")), QStringLiteral("Journal"));

    copyElsewhere(QStringLiteral("first"));
    EXPECT_EQ(desktop->windowText(target), QStringLiteral("first\n"));
    EXPECT_EQ(desktop->foregroundWindow(), editor);

    // The settings loaded again (as after the Options dialog): still on.
    ASSERT_TRUE(main->loadSettings());
    EXPECT_TRUE(command->isChecked());
    copyElsewhere(QStringLiteral("second"));
    EXPECT_EQ(desktop->windowText(target), QStringLiteral("first\nsecond\n"));

    routingDialog([](TfrmWindowRouting& d) {
        EXPECT_TRUE(d.chkWindowRouting->isChecked());
        d.chkWindowRouting->click();
    });
    EXPECT_FALSE(command->isChecked());
    copyElsewhere(QStringLiteral("third"));
    EXPECT_EQ(desktop->windowText(target), QStringLiteral("first\nsecond\n"));
}

TEST_F(AppRoutingTest, CancelLeavesTheCommandAsItWas)
{
    QAction* command = main->commands().action(QStringLiteral("WindowRouting1"));
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<TfrmWindowRouting*>(QApplication::activeModalWidget())) {
            dialog->chkWindowRouting->click();
            dialog->reject();
        }
    });
    command->trigger();
    EXPECT_FALSE(command->isChecked());
    EXPECT_EQ(readSetting(ctx->store, QStringLiteral("WindowRouting")), QString());
    copyElsewhere(QStringLiteral("not routed"));
    EXPECT_EQ(desktop->windowText(target), QString());
}

} // namespace
