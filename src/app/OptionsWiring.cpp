#include "app/OptionsWiring.h"

#include "app/AppContext.h"
#include "app/CommandSet.h"
#include "app/DataFolderMove.h"
#include "app/SettingsApplier.h"
#include "app/TfrmMain.h"
#include "app/TfrmSettings.h"
#include "browse/BrowsePanes.h"
#include "platform/Prompter.h"
#include "platform/SoundPlayer.h"
#include "store/SettingsTable.h"
#include "viewer/ClipViewer.h"
#include "viewer/WebPane.h"

#include <QAction>
#include <QDir>

namespace cb {

namespace {

PurgeKeep readPurge(const ClipStore& store, qint64 categoryId)
{
    const QVariant v = store.scalar(QStringLiteral("SELECT PURGEOPTS FROM CATEGORIES WHERE ROWID=?"), {categoryId});
    return PurgeKeep::fromText(v.isValid() ? v.toString() : QStringLiteral("N00000"));
}

} // namespace

OptionsWiring::OptionsWiring(AppContext& ctx, TfrmMain& main, QObject* parent)
    : QObject(parent), m_ctx(ctx), m_main(main)
{
    CommandSet& commands = m_main.commands();
    if (QAction* a = commands.action(QStringLiteral("Options2"))) {
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, &OptionsWiring::options2Click);
    }
    if (QAction* a = commands.action(QStringLiteral("Options1"))) {
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, &OptionsWiring::options1Click);
    }
    // The tray's show/hide toggle waits while the dialog is up.
    m_main.setModalDialogCheck([this] { return dialogOpen(); });
}

void OptionsWiring::options1Click()
{
    if (!dialogOpen())
        options2Click();
}

void OptionsWiring::options2Click()
{
    if (dialogOpen() || !m_ctx.prompter || !m_ctx.store.isOpen())
        return;
    const qint64 defaultId = m_ctx.session.defaultCategoryId;
    const qint64 trashId = m_ctx.session.trashCategoryId;
    OptionsInputs in;
    in.prefs = m_ctx.prefs;
    in.dataFolder = m_ctx.dataFolder;
    in.splashScreen4 = m_ctx.registry.read(QStringLiteral("SplashScreen4"));
    in.webBrowserAvailable = m_ctx.session.webBrowserAvailable;
    in.expandedAtStart = readSetting(m_ctx.store, QStringLiteral("ExpandOnStart")) == QStringLiteral("True");
    in.defaultPurge = readPurge(m_ctx.store, defaultId);
    in.trashPurge = readPurge(m_ctx.store, trashId);

    TfrmSettings dlg(m_ctx.store, m_ctx.registry, *m_ctx.prompter, &m_main);
    m_dialog = &dlg;
    SettingsApplier& applier = m_main.settingsApplier();
    dlg.withdrawProgramHotkeys = applier.onWithdrawProgramHotkeys;
    dlg.openSpellOptions = openSpellOptions;
    dlg.playSound = [](const QString& file) {
        SoundPlayer player;
        return player.play(file);
    };
    ClipViewer* viewer = m_main.panes().clipViewer;
    dlg.webHistoryDeleted = [viewer] {
        if (viewer && viewer->webPane())
            viewer->webPane()->reloadHistory();
    };
    dlg.moveDataFolder = [this](const QString& folder) { moveDataFolder(folder); };

    dlg.formShow(in);
    const int result = runDialog ? runDialog(dlg) : dlg.exec();
    Q_UNUSED(result)

    // Written back whichever way the dialog closed (unchanged after Cancel).
    try {
        m_ctx.store.exec(QStringLiteral("UPDATE CATEGORIES SET PURGEOPTS=? WHERE ROWID=?"),
                         {dlg.defaultPurge().text(), defaultId});
        m_ctx.store.exec(QStringLiteral("UPDATE CATEGORIES SET PURGEOPTS=? WHERE ROWID=?"),
                         {dlg.trashPurge().text(), trashId});
    } catch (const std::exception& e) {
        m_ctx.prompter->error(QString::fromUtf8(e.what()));
    }
    m_dialog = nullptr;
    // Registers the program-wide hotkeys again and applies what changed.
    m_main.loadSettings();
    if (BrowsePanes* browse = m_main.panes().browse)
        browse->applyPreferences();
}

void OptionsWiring::moveDataFolder(const QString& folder)
{
    const QString old = m_ctx.dataFolder;
    const DataMoveOutcome out = moveDatabaseFolder(m_ctx.store, old, folder, m_ctx.registry, *m_ctx.prompter);
    if (out.moved) {
        m_ctx.dataFolder = QDir::cleanPath(folder);
        if (ClipViewer* viewer = m_main.panes().clipViewer)
            viewer->setDataFolder(m_ctx.dataFolder);
        return;
    }
    if (!out.error.isEmpty())
        m_ctx.prompter->error(QStringLiteral("The database could not be moved to %1: %2\n"
                                             "Cuttlebox goes on using the database in %3.")
                                  .arg(QDir::toNativeSeparators(folder), out.error,
                                       QDir::toNativeSeparators(old)));
}

} // namespace cb
