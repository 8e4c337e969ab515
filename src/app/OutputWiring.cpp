#include "app/OutputWiring.h"

#include "app/AppContext.h"
#include "app/CommandSet.h"
#include "app/TfrmMain.h"
#include "browse/BrowsePanes.h"
#include "browse/ClipListModel.h"
#include "browse/ClipListView.h"
#include "browse/LinkLaunch.h"
#include "capture/ClipCreator.h"
#include "output/DesktopLaunch.h"
#include "output/FileCommands.h"
#include "output/MailParts.h"
#include "output/PrintCommands.h"
#include "output/PrintDialogs.h"
#include "output/TfrmSMTP.h"
#include "platform/Prompter.h"
#include "store/Preferences.h"
#include "viewer/ClipTextView.h"
#include "viewer/ClipViewer.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

namespace cb {

OutputWiring::OutputWiring(AppContext& ctx, TfrmMain& main, QObject* parent)
    : QObject(parent), m_ctx(ctx), m_main(main)
{
    MainPanes& panes = m_main.panes();
    BrowsePanes* browse = panes.browse;
    ClipViewer* viewer = panes.clipViewer;
    if (!browse || !viewer || !m_ctx.prompter)
        return;

    m_files = new FileCommands(m_ctx.store, m_ctx.prefs, *m_ctx.prompter, m_ctx.clipCreator(), m_ctx.editCache,
                               *browse, *viewer, this);
    connect(m_files, &FileCommands::statusText, this, [this](int panel, const QString& text) {
        if (QLabel* label = m_main.statusPanel(panel))
            label->setText(text);
    });

    QAction* saveAs = place("SaveAs1");
    QAction* toClip = place("ToNewClip1");
    QAction* toFile = place("ToFile1");
    QAction* exportList = place("ExportCategoryList1");
    QAction* launch = place("mnuLaunchURL");
    connect(saveAs, &QAction::triggered, m_files, &FileCommands::saveAs);
    connect(toClip, &QAction::triggered, m_files, [this] { m_files->mergeSelectedClips(false); });
    connect(toFile, &QAction::triggered, m_files, [this] { m_files->mergeSelectedClips(true); });
    connect(exportList, &QAction::triggered, m_files, &FileCommands::exportCategoryList);
    connect(launch, &QAction::triggered, this, &OutputWiring::launchSelectedUrl);

    m_printDialogs = std::make_unique<QtPrintDialogs>(&m_main);
    m_print = new PrintCommands(m_ctx.store, m_ctx.prefs, *m_ctx.prompter, *browse, *viewer, *m_printDialogs, this);
    connect(m_print, &PrintCommands::statusText, this, [this](int panel, const QString& text) {
        if (QLabel* label = m_main.statusPanel(panel))
            label->setText(text);
    });
    QAction* print = place("Print1");
    QAction* printSelected = place("PrintSelectedClips1");
    connect(print, &QAction::triggered, m_print, [this] { m_print->printIt(false); });
    connect(place("PrintPreview1"), &QAction::triggered, m_print, [this] { m_print->printIt(true); });
    connect(place("PageSetup1"), &QAction::triggered, m_print, &PrintCommands::pageSetup);
    connect(printSelected, &QAction::triggered, m_print, &PrintCommands::printSelectedClips);
    // The editor toolbar's Print Clip, when the viewer carries one.
    if (QAction* editorPrint = viewer->action(QStringLiteral("tbEVPrint"))) {
        editorPrint->setEnabled(true);
        connect(editorPrint, &QAction::triggered, print, &QAction::trigger);
    }
    QAction* email = place("mnuSMTP");
    connect(email, &QAction::triggered, this, &OutputWiring::sendClipByEmail);

    // Every launch that leaves the program goes to the desktop's handler.
    viewer->setExternalOpener(openWithDesktopHandler);

    if (QAction* vpSaveAs = viewer->action(QStringLiteral("vpSaveAs"))) {
        vpSaveAs->setEnabled(true);
        connect(vpSaveAs, &QAction::triggered, m_files, &FileCommands::saveAs);
    }

    // The clip list's own pop-up entries for the same commands.
    QMenu* detPop = browse->clipPopup();
    auto popItem = [&](const QString& caption, const char* objectName, QAction* runs) {
        auto* a = new QAction(caption, detPop);
        a->setObjectName(QString::fromLatin1(objectName));
        connect(a, &QAction::triggered, runs, &QAction::trigger);
        detPop->addAction(a);
        return a;
    };
    detPop->addSeparator();
    popItem(QStringLiteral("Save As"), "popSaveAs", saveAs);
    popItem(QStringLiteral("&Merge to Clip"), "popMergeToClip", toClip);
    popItem(QStringLiteral("Merge to &File"), "popMergeToFile", toFile);
    popItem(QStringLiteral("Print"), "popPrint", printSelected);
    popItem(QStringLiteral("Send Clip by &Email"), "popEmail", email);
}

OutputWiring::~OutputWiring() = default;

void OutputWiring::sendClipByEmail()
{
    const Preferences& prefs = m_ctx.prefs;
    if (prefs.email.isEmpty() || prefs.smtpServer.isEmpty()) {
        m_ctx.prompter->message(MsgIcon::Information, QStringLiteral("Cuttlebox"),
                                QStringLiteral("You need to set your email address and SMTP server in Settings \n"
                                               "before you can send email.  Select Tools/Options and then Internet."),
                                MsgButtons::Ok);
        return;
    }
    BrowsePanes* browse = m_main.panes().browse;
    ClipViewer* viewer = m_main.panes().clipViewer;
    auto attachment = [this, browse, viewer]() -> MailAttachment {
        auto* list = static_cast<ClipListView*>(browse->clipList());
        const int row = list->firstSelectedRow();
        if (row < 0)
            return {};
        const ClipListRow r = browse->clipModel()->rowAt(row);
        // The editor's current content when it shows this clip.
        const bool inEditor = viewer->shownClipId() == r.id && !viewer->isPictureShown();
        if (inEditor)
            viewer->finishTextLoad();
        return clipAttachment(m_ctx.store, r.id, r.type, inEditor ? viewer->textView()->document() : nullptr);
    };
    TfrmSMTP dialog(prefs, *m_ctx.prompter, m_ctx.dataFolder, attachment, &m_main);
    dialog.exec();
}

QAction* OutputWiring::place(const char* name)
{
    const QString objectName = QString::fromLatin1(name);
    QAction* old = m_main.commands().action(objectName);
    auto* a = new QAction(this);
    a->setObjectName(objectName);
    if (old) {
        a->setText(old->text());
        a->setShortcut(old->shortcut());
        a->setStatusTip(old->statusTip());
        a->setToolTip(old->toolTip());
        a->setIcon(old->icon());
        a->setShortcutContext(old->shortcutContext());
    }
    a->setEnabled(true);
    m_main.placeAction(a);
    return a;
}

void OutputWiring::launchSelectedUrl()
{
    BrowsePanes* browse = m_main.panes().browse;
    ClipViewer* viewer = m_main.panes().clipViewer;
    if (!browse || !viewer)
        return;
    auto* list = static_cast<ClipListView*>(browse->clipList());
    const int row = list->firstSelectedRow();
    if (row < 0)
        return;
    const QString address = launchableLink(browse->clipModel()->rowAt(row).url);
    if (!address.isEmpty())
        viewer->launchUrl(address);
}

} // namespace cb
