// Program entry: console answers, the single instance, the splash, the main
// window and the event loop.
#include "app/AppContext.h"
#include "app/CommandLine.h"
#include "app/DateFormats.h"
#include "app/Composition.h"
#include "app/SingleInstance.h"
#include "app/SplashWindow.h"
#include "app/TerminationSignals.h"
#include "app/TfrmMain.h"
#include "platform/DesktopChoice.h"
#include "platform/HeapTuning.h"
#include "platform/QtPrompter.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QSessionManager>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    // Console answers need no display and no window.
    switch (cb::consoleRequest(argc, argv)) {
    case cb::ConsoleRequest::Help:
        std::fputs(cb::helpText(argv[0]).c_str(), stdout);
        return 0;
    case cb::ConsoleRequest::Version:
        std::fputs(cb::versionText().c_str(), stdout);
        return 0;
    default:
        break;
    }

    // A second start wakes the first and ends at once, showing nothing and
    // never touching the database.
    cb::SingleInstance instance;
    if (!instance.claim()) {
        cb::SingleInstance::notifyRunningInstance();
        return 0;
    }

    cb::keepLargeBlocksForReuse();
    cb::setProcessDateFormats();
    QApplication::setApplicationName(QStringLiteral("Cuttlebox"));
    QApplication::setApplicationDisplayName(QStringLiteral("Cuttlebox"));
    QApplication::setOrganizationName(QStringLiteral("Veldra"));
    QApplication::setApplicationVersion(QStringLiteral(CB_VERSION));
    // No shared OpenGL context here: the web view makes it when first needed.
    // The web engine describes its set-up on every start; only its warnings
    // belong on the console (QT_LOGGING_RULES still overrides this).
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\n"
                                                    "qt.webenginecontext.debug=false"));
    // Wayland or X11, and Qt's platform with it.
    cb::chooseDesktopAtStart();
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    instance.listen();

    cb::AppContext ctx;
    ctx.prompter = std::make_unique<cb::QtPrompter>();
    ctx.desktop = cb::createDesktop();

    cb::TfrmMain main(ctx);
    ctx.prompter->setParentWidget(&main);
    cb::Composition composition(ctx, main);

    QObject::connect(&instance, &cb::SingleInstance::activationRequested, &main,
                     &cb::TfrmMain::systrayDefaultFunction);
    QObject::connect(&main, &cb::TfrmMain::closedForGood, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // The session ending (or kill's default signal) closes in order, as Exit does.
    cb::TerminationSignals termination;
    QObject::connect(&termination, &cb::TerminationSignals::terminationRequested, &main, [&main, &app] {
        main.mnuExitClick();
        if (!main.closed())
            app.quit(); // a failed step was shown; the session still ends
    });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &main, [&main](QSessionManager&) {
        main.mnuExitClick();
    });

    std::unique_ptr<cb::TfrmSplash> splash;
    if (ctx.registry.read(QStringLiteral("SplashScreen4")) != QStringLiteral("N")) {
        splash = std::make_unique<cb::TfrmSplash>(QCoreApplication::applicationDirPath());
        splash->show();
        splash->repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    const auto result = main.formCreate(splash.get());
    splash.reset();
    if (result == cb::TfrmMain::CreateResult::Fatal)
        return 1;

    main.showAtStart();
    const int rc = app.exec();
    // A session end that quits the loop without a close still shuts down in order.
    if (!main.closed())
        main.mnuExitClick();
    return rc;
}
