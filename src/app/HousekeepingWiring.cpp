#include "app/HousekeepingWiring.h"

#include "app/AppContext.h"
#include "app/CommandSet.h"
#include "app/TfrmMain.h"
#include "platform/Prompter.h"
#include "store/Backup.h"
#include "store/Purge.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>

namespace cb {

namespace {

const QString kTitle = QStringLiteral("Cuttlebox");

class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

HousekeepingWiring::HousekeepingWiring(AppContext& ctx, TfrmMain& main, QObject* parent)
    : QObject(parent), m_ctx(ctx), m_main(main)
{
    m_main.creationHooks().purgeCategories = [this] {
        if (m_ctx.store.isOpen())
            purgeCategories(m_ctx.store);
    };
    m_main.shutdownHooks().backupDatabase = [this] { backupAtClose(); };

    CommandSet& commands = m_main.commands();
    if (QAction* a = commands.action(QStringLiteral("mnuBackup"))) {
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, &HousekeepingWiring::backupNow);
    }
    if (QAction* a = commands.action(QStringLiteral("mnuPack"))) {
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, &HousekeepingWiring::packNow);
    }
}

std::optional<BackupOutcome> HousekeepingWiring::runBackup()
{
    if (m_backingUp || !m_ctx.store.isOpen())
        return std::nullopt;
    m_backingUp = true;
    BackupOutcome out;
    try {
        WaitCursor wait;
        out = backupDatabase(m_ctx.store, m_ctx.dataFolder);
    } catch (const std::exception& e) {
        out.ok = false;
        out.error = QString::fromUtf8(e.what());
    }
    m_backingUp = false;
    return out;
}

void HousekeepingWiring::backupNow()
{
    const std::optional<BackupOutcome> out = runBackup();
    if (!out || !m_ctx.prompter)
        return;
    if (out->ok)
        m_ctx.prompter->message(MsgIcon::Information, kTitle,
                                QStringLiteral("Database Files Backed Up to ") + m_ctx.dataFolder + out->folder);
    else
        m_ctx.prompter->error(QStringLiteral("The database could not be backed up: ") + out->error);
}

void HousekeepingWiring::backupAtClose()
{
    const std::optional<BackupOutcome> out = runBackup();
    // Reported, but the program still ends: the database itself is intact.
    if (out && !out->ok && m_ctx.prompter)
        m_ctx.prompter->error(QStringLiteral("The database could not be backed up: ") + out->error);
}

void HousekeepingWiring::packNow()
{
    if (!m_ctx.store.isOpen())
        return;
    try {
        WaitCursor wait;
        packDatabase(m_ctx.store);
    } catch (const std::exception& e) {
        if (m_ctx.prompter)
            m_ctx.prompter->error(QString::fromUtf8(e.what()));
    }
}

} // namespace cb
