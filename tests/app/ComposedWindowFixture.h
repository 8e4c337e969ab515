#pragma once
// One start of the composed program (main window, real panes, composition)
// on a private data folder, as main() makes it, without the event loop.
#include "AppTestSupport.h"

#include "app/AppContext.h"
#include "app/Composition.h"
#include "app/ShellRegistry.h"
#include "app/TfrmMain.h"
#include "app/TrayController.h"
#include "platform/sim/ScriptedPrompter.h"
#include "store/ContentBuffers.h"
#include "store/SettingsTable.h"
#include "TestSupport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

namespace apptest {

struct ComposedWindow {
    QTemporaryDir data;
    std::unique_ptr<cb::AppContext> ctx;
    cb::ScriptedPrompter* prompter = nullptr;
    std::unique_ptr<cb::TfrmMain> main;
    std::unique_ptr<cb::Composition> composition;
    bool trayAvailable = true;

    ComposedWindow() { cb::ShellRegistry().write(QStringLiteral("DataDir"), data.path()); }
    ~ComposedWindow() { exit(); }

    QString databasePath() const { return data.filePath(QStringLiteral("cuttlebox.db3")); }

    cb::TfrmMain::CreateResult create()
    {
        ctx = std::make_unique<cb::AppContext>();
        auto p = std::make_unique<cb::ScriptedPrompter>();
        prompter = p.get();
        ctx->prompter = std::move(p);
        main = std::make_unique<cb::TfrmMain>(*ctx);
        const bool tray = trayAvailable;
        main->tray().setAvailabilityCheck([tray] { return tray; });
        composition = std::make_unique<cb::Composition>(*ctx, *main);
        return main->formCreate();
    }

    // Creation and the window shown, as the program starts.
    void start()
    {
        ASSERT_EQ(create(), cb::TfrmMain::CreateResult::Ok) << prompter->lastText().toStdString();
        main->showAtStart();
        QApplication::processEvents();
        main->firstActivation();
        QApplication::processEvents();
    }

    void exit()
    {
        if (main && !main->closed())
            main->mnuExitClick();
        composition.reset();
        main.reset();
        ctx.reset();
    }

    // A first start on the empty folder (categories, welcome clip), closed.
    void firstStartAndClose()
    {
        start();
        exit();
    }

    void screenshot(const QString& name)
    {
        const QString out = qEnvironmentVariable("CB_SCREENSHOT_DIR");
        if (!out.isEmpty() && main)
            EXPECT_TRUE(main->grab().save(out + QLatin1Char('/') + name));
    }
};

} // namespace apptest
