// The program module's two entries (cli/ProgramModule.h): the program itself
// (the single instance, the splash, the main window and the event loop), and
// the read-only commands answered from the database while no copy runs.
#include "app/AppContext.h"
#include "app/CommandRequests.h"
#include "app/DataFolder.h"
#include "app/DateFormats.h"
#include "app/Composition.h"
#include "app/SingleInstance.h"
#include "app/SplashWindow.h"
#include "app/TerminationSignals.h"
#include "app/TfrmMain.h"
#include "platform/DesktopChoice.h"
#include "platform/HeapTuning.h"
#include "platform/QtPrompter.h"
#include "cli/CliProtocol.h"
#include "cli/ProgramModule.h"
#include "install/InstallLayout.h"
#include "output/ClipQueries.h"
#include "store/ClipStore.h"

#include <QApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSessionManager>
#include <QUrl>

#include <sqlite3.h>

#include <cstdio>
#include <memory>

extern "C" Q_DECL_EXPORT int cuttlebox_program_main(int argc, char** argv)
{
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
    // The desktop matches our windows to the installed entry and its icon by
    // this id (the Wayland application id).
    QGuiApplication::setDesktopFileName(cb::desktopEntryId());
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

    // Commands from the shell, once the window and its parts are there.
    cb::CommandRequests requests(ctx, main, composition);
    instance.setCommandHandler([&requests](const QJsonObject& request) { return requests.answer(request); });

    main.showAtStart();
    const int rc = app.exec();
    instance.setCommandHandler({});
    // A session end that quits the loop without a close still shuts down in order.
    if (!main.closed())
        main.mnuExitClick();
    return rc;
}

extern "C" Q_DECL_EXPORT void cuttlebox_local_answer(int argc, char** argv, const QByteArray* request,
                                                    QByteArray* answer)
{
    using namespace cb;
    const auto reply = [answer](const QJsonObject& a) { *answer = QJsonDocument(a).toJson(QJsonDocument::Compact); };
    // Documents and pictures want the toolkit's fonts and image formats, not
    // a display; nothing of the toolkit's own chatter belongs on the console.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
    QGuiApplication app(argc, argv);
    setProcessDateFormats();
    ShellRegistry registry;
    const QString folder = existingDataFolder(currentDataFolderInputs(), registry);
    const QString path = folder + QStringLiteral("/cuttlebox.db3");
    if (!QFileInfo::exists(path))
        return reply(cli::answerError(cli::NotRunning,
                                      QStringLiteral("Cuttlebox is not running, and there is no database in %1").arg(folder)));
    // Read-only, whatever the store would otherwise switch or create: the
    // engine takes the mode from the file name's URI form.
    sqlite3_config(SQLITE_CONFIG_URI, 1);
    ClipStore store;
    try {
        store.open(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro"));
    } catch (const SqlError& e) {
        return reply(cli::answerError(cli::NotRunning,
                                      QStringLiteral("Cuttlebox is not running, and its database cannot be read: %1")
                                          .arg(e.text())));
    }
    const QJsonObject r = QJsonDocument::fromJson(*request).object();
    const std::optional<QJsonObject> a = answerReadOnly(store, r.value(QStringLiteral("cmd")).toString(),
                                                        r.value(QStringLiteral("args")).toObject());
    reply(a ? *a : cli::answerError(cli::NotRunning, QStringLiteral("Cuttlebox is not running")));
}

