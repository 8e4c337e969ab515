#pragma once
// The real composed main window over a private data folder, on the simulated
// desktop with another program's window in front, every question answered by
// a scripted prompter. Capture runs silently.
#include "app/AppContext.h"
#include "app/CommandSet.h"
#include "app/Composition.h"
#include "app/ShellRegistry.h"
#include "app/TfrmMain.h"
#include "capture/CaptureCycle.h"
#include "platform/sim/ScriptedPrompter.h"
#include "platform/sim/SimDesktop.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace apptest {

struct CaptureWindowFixture : ::testing::Test {
    QTemporaryDir data;
    std::unique_ptr<cb::AppContext> ctx;
    cb::SimDesktop* desktop = nullptr;
    cb::ScriptedPrompter* prompter = nullptr;
    std::unique_ptr<cb::TfrmMain> main;
    std::unique_ptr<cb::Composition> composition;
    cb::WindowId editor = 0;

    void SetUp() override
    {
        cb::ShellRegistry().write("DataDir", data.path());
        ctx = std::make_unique<cb::AppContext>();
        auto p = std::make_unique<cb::ScriptedPrompter>();
        prompter = p.get();
        ctx->prompter = std::move(p);
        auto d = std::make_unique<cb::SimDesktop>();
        desktop = d.get();
        ctx->desktop = std::move(d);
        // Another program has the focus when it copies.
        editor = desktop->addWindow("notes.txt - Editor", "editor", "/usr/bin/editor");
        desktop->focusWindow(editor);

        main = std::make_unique<cb::TfrmMain>(*ctx);
        composition = std::make_unique<cb::Composition>(*ctx, *main);
        ASSERT_EQ(main->formCreate(), cb::TfrmMain::CreateResult::Ok) << prompter->lastText().toStdString();
        main->showAtStart();
        QApplication::processEvents();
        ASSERT_TRUE(composition->capture());
        composition->capture()->setSoundPlayer({});
    }

    void TearDown() override
    {
        if (main && !main->closed())
            main->mnuExitClick();
        composition.reset();
        main.reset();
        ctx.reset();
    }

    // Another program copies text; waits for the cycle it causes to end.
    void copyElsewhere(const QString& text)
    {
        cb::CaptureCycle* cycle = composition->capture();
        const quint64 before = cycle->cyclesRun();
        desktop->setExternalClipboard({{QStringLiteral("UTF8_STRING"), text.toUtf8()}});
        ASSERT_TRUE(cbtest::waitFor([&] { return cycle->cyclesRun() > before && cycle->isIdle(); }));
    }

    QAction* command(const char* name) { return main->commands().action(QString::fromLatin1(name)); }
};

} // namespace apptest
