// The paste picker in the composed main window on the simulated desktop: the
// picker hotkey (switched on in the settings) opens it over the user's
// window, and Enter pastes the preselected second-newest clip there through
// PasteClip.
#include "app/AppContext.h"
#include "app/Composition.h"
#include "app/ShellRegistry.h"
#include "app/TfrmMain.h"
#include "capture/CaptureCycle.h"
#include "paste/PickerWindow.h"
#include "platform/sim/ScriptedPrompter.h"
#include "platform/sim/SimDesktop.h"
#include "store/SettingsTable.h"
#include "TestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace cb;

namespace {

struct AppPickerTest : ::testing::Test {
    QTemporaryDir data;
    std::unique_ptr<AppContext> ctx;
    SimDesktop* desktop = nullptr;
    std::unique_ptr<TfrmMain> main;
    std::unique_ptr<Composition> composition;
    WindowId editor = 0;

    void SetUp() override
    {
        ShellRegistry().write("DataDir", data.path());
        ctx = std::make_unique<AppContext>();
        ctx->prompter = std::make_unique<ScriptedPrompter>();
        auto d = std::make_unique<SimDesktop>();
        desktop = d.get();
        ctx->desktop = std::move(d);
        editor = desktop->addWindow("notes.txt - Editor", "editor");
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
};

TEST_F(AppPickerTest, TheHotkeyOpensThePickerAndEnterPastesTheSecondNewest)
{
    copyElsewhere(QStringLiteral("alpha"));
    copyElsewhere(QStringLiteral("beta"));
    writeSetting(ctx->store, QStringLiteral("PastePicker"), QStringLiteral("1"));
    writeSetting(ctx->store, QStringLiteral("PPickerHK"), QStringLiteral("Ctrl+Alt+V"));
    ASSERT_TRUE(main->loadSettings());
    const KeyCombo combo{Qt::ControlModifier | Qt::AltModifier, Qt::Key_V};
    desktop->focusWindow(editor);

    QString picked;
    bool shown = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* picker = qobject_cast<TfrmCTRLV*>(QApplication::activeModalWidget());
        if (!picker || shown)
            return;
        shown = true;
        picked = picker->LstClips2->currentItem() ? picker->LstClips2->currentItem()->text() : QString();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(picker->LstClips2, &enter);
    });
    poll.start();
    ASSERT_TRUE(desktop->pressHotkey(combo));
    ASSERT_TRUE(cbtest::waitFor([&] { return shown && desktop->windowText(editor) == QStringLiteral("alpha"); }))
        << desktop->windowText(editor).toStdString();
    EXPECT_EQ(picked, QStringLiteral("alpha"));
    // The hotkey is back for the next time.
    EXPECT_TRUE(desktop->registeredHotkeys().values().contains(combo));
}

} // namespace
