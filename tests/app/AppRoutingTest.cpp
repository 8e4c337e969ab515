// Window routing in the composed main window on the simulated desktop: the
// "&Window Routing..." command opens the dialog, OK switches routing on (the
// command checked, the settings stored), and each capture is then pasted into
// the target; a settings reload keeps it; switched off, nothing is routed.
#include "CaptureWindowFixture.h"
#include "paste/WindowRoutingDialog.h"
#include "store/SettingsTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTimer>

using namespace cb;

namespace {

struct AppRoutingTest : apptest::CaptureWindowFixture {
    WindowId target = 0;

    void SetUp() override
    {
        CaptureWindowFixture::SetUp();
        target = desktop->addWindow("Journal", "journal");
        desktop->focusWindow(editor);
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
