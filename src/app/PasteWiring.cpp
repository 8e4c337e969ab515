#include "app/PasteWiring.h"

#include "app/AppContext.h"
#include "app/CommandSet.h"
#include "app/SettingsApplier.h"
#include "app/TfrmMain.h"
#include "browse/BrowseIcons.h"
#include "browse/BrowsePanes.h"
#include "browse/ClipListModel.h"
#include "browse/ClipListView.h"
#include "paste/ClipPaster.h"
#include "paste/HotkeyChars.h"
#include "paste/HotkeyManager.h"
#include "paste/TfrmProperties.h"
#include "platform/Desktop.h"
#include "platform/Prompter.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "viewer/ClipTextView.h"
#include "viewer/ClipViewer.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>

namespace cb {

namespace {

QAction* command(TfrmMain& main, const char* name)
{
    return main.commands().action(QString::fromLatin1(name));
}

} // namespace

PasteWiring::PasteWiring(AppContext& ctx, TfrmMain& main, QObject* parent)
    : QObject(parent), m_ctx(ctx), m_main(main)
{
    if (BrowsePanes* browse = m_main.panes().browse)
        browse->setHotkeyFormatter([](const QString& chars) { return HotkeyDisplayText(chars); });
    if (!m_ctx.desktop)
        return;
    m_paster = std::make_unique<ClipPaster>(*m_ctx.desktop, m_ctx.store, m_ctx.session, m_ctx.prefs,
                                            m_ctx.editCache, m_ctx.imageCache);
    m_paster->setEditorsReadOnly = [this](bool readOnly) { setEditorsReadOnly(readOnly); };
    m_hotkeys = std::make_unique<HotkeyManager>(*m_ctx.desktop, m_ctx.store, m_ctx.session, *m_paster);
    wireCommands();
    wireHotkeys();
}

PasteWiring::~PasteWiring()
{
    if (m_hotkeys) {
        m_hotkeys->remove();
        m_hotkeys->unregisterAll();
    }
}

// ---------------------------------------------------------------- commands

void PasteWiring::wireCommands()
{
    auto on = [this](const char* name, void (PasteWiring::*slot)()) {
        if (QAction* a = command(m_main, name)) {
            a->setEnabled(true);
            connect(a, &QAction::triggered, this, slot);
        }
    };
    on("mnuCopy", &PasteWiring::copyCommand);
    on("mnuCut", &PasteWiring::cutCommand);
    on("mnuAutoPaste", &PasteWiring::toggleAutoPaste);
    on("popAutoPaste", &PasteWiring::toggleAutoPaste);
    on("mnuProp", &PasteWiring::openProperties);

    BrowsePanes* browse = m_main.panes().browse;
    if (browse) {
        // The clip list's pop-up: Copy Clip and Item Properties first.
        QMenu* pop = browse->clipPopup();
        auto* popCopy = new QAction(QStringLiteral("&Copy Clip"), pop);
        popCopy->setObjectName(QStringLiteral("popCopy"));
        popCopy->setStatusTip(QStringLiteral("Copy clip or selected text"));
        auto* popEdit = new QAction(QStringLiteral("&Item Properties"), pop);
        popEdit->setObjectName(QStringLiteral("popEdit"));
        popEdit->setStatusTip(QStringLiteral("Display/Edit Clip properties"));
        QAction* first = pop->actions().isEmpty() ? nullptr : pop->actions().first();
        pop->insertAction(first, popCopy);
        pop->insertAction(first, popEdit);
        pop->insertSeparator(first);
        connect(popCopy, &QAction::triggered, this, &PasteWiring::pasteSelected);
        connect(popEdit, &QAction::triggered, this, &PasteWiring::openProperties);
        connect(pop, &QMenu::aboutToShow, this, &PasteWiring::updateCommandStates);

        connect(browse, &BrowsePanes::copyClip, this, [this](qint64 id) { m_paster->PasteClip(id); });
        connect(browse, &BrowsePanes::openProperties, this, [this](qint64) { openProperties(); });
        if (QItemSelectionModel* sel = browse->clipList()->selectionModel())
            connect(sel, &QItemSelectionModel::selectionChanged, this, &PasteWiring::updateCommandStates);
    }
    if (ClipViewer* viewer = m_main.panes().clipViewer)
        connect(viewer, &ClipViewer::copyClipRequested, this, [this](qint64 id) { m_paster->PasteClip(id); });

    connect(m_paster.get(), &ClipPaster::autoPasteChanged, this, [this](bool on) {
        for (const char* name : {"mnuAutoPaste", "popAutoPaste"})
            if (QAction* a = command(m_main, name))
                a->setChecked(on);
    });
    updateCommandStates();
}

void PasteWiring::updateCommandStates()
{
    BrowsePanes* browse = m_main.panes().browse;
    const bool any = browse && browse->selectedClipId() != 0;
    if (browse)
        for (QAction* a : browse->clipPopup()->actions())
            if (a->objectName() == QLatin1String("popCopy") || a->objectName() == QLatin1String("popEdit"))
                a->setEnabled(any);
}

void PasteWiring::pasteSelected()
{
    if (BrowsePanes* browse = m_main.panes().browse)
        if (const qint64 id = browse->selectedClipId())
            m_paster->PasteClip(id);
}

void PasteWiring::copyCommand()
{
    if (ClipViewer* viewer = m_main.panes().clipViewer) {
        if (viewer->textView() && viewer->textView()->hasFocus()) {
            viewer->textView()->copy();
            return;
        }
        if (viewer->commentsBox() && viewer->commentsBox()->hasFocus()) {
            viewer->commentsBox()->copy();
            return;
        }
    }
    pasteSelected();
}

void PasteWiring::cutCommand()
{
    if (ClipViewer* viewer = m_main.panes().clipViewer) {
        if (viewer->textView() && viewer->textView()->hasFocus()) {
            viewer->textView()->cut();
            return;
        }
        if (viewer->commentsBox() && viewer->commentsBox()->hasFocus()) {
            viewer->commentsBox()->cut();
            return;
        }
    }
    BrowsePanes* browse = m_main.panes().browse;
    if (!browse || !browse->selectedClipId())
        return;
    // Only what reached the clipboard is deleted.
    if (m_paster->PasteClip(browse->selectedClipId()))
        browse->deleteSelectedClips();
}

void PasteWiring::toggleAutoPaste()
{
    const bool on = !m_paster->autoPasteOn();
    try {
        m_paster->setAutoPaste(on);
    } catch (const std::exception& e) {
        if (m_ctx.prompter)
            m_ctx.prompter->error(QString::fromUtf8(e.what()));
        emit m_paster->autoPasteChanged(m_paster->autoPasteOn());
        return;
    }
    if (QLabel* panel = m_main.statusPanel(1)) {
        if (on)
            panel->setText(QStringLiteral("AutoPaste On"));
        else if (panel->text().contains(QLatin1String("AutoPaste")))
            panel->setText(QStringLiteral("AutoPaste Off"));
    }
}

void PasteWiring::openProperties()
{
    BrowsePanes* browse = m_main.panes().browse;
    const qint64 id = browse ? browse->selectedClipId() : 0;
    if (!id || !m_ctx.prompter)
        return;
    std::optional<ClipRecord> saved;
    {
        TfrmProperties dialog(m_ctx.store, *m_ctx.prompter, id, &m_main, [](int index) {
            static const ClipIconKind kinds[] = {ClipIconKind::Bitmap, ClipIconKind::Url, ClipIconKind::Text,
                                                 ClipIconKind::DropFiles, ClipIconKind::Metafile};
            return clipIcon(kinds[qBound(0, index, 4)]);
        });
        dialog.exec();
        saved = dialog.saved();
    }
    if (saved) {
        // The row in place: the list shows the stored values.
        if (const std::optional<ClipRecord> rec = readClip(m_ctx.store, id))
            browse->clipModel()->updateClip(*rec);
        ClipViewer* viewer = m_main.panes().clipViewer;
        if (viewer && viewer->shownClipId() == id && viewer->commentsBox())
            viewer->commentsBox()->setPlainText(saved->notes);
    }
    // Whatever happened there: a saved hotkey works now, a removed one stops.
    if (m_hotkeys)
        m_hotkeys->RegisterClipHotkeys();
}

void PasteWiring::setEditorsReadOnly(bool readOnly)
{
    ClipViewer* viewer = m_main.panes().clipViewer;
    if (!viewer)
        return;
    QTextEdit* text = viewer->textView();
    QPlainTextEdit* comments = viewer->commentsBox();
    if (readOnly) {
        m_textWasReadOnly = text && text->isReadOnly();
        m_commentsWereReadOnly = comments && comments->isReadOnly();
        if (text)
            text->setReadOnly(true);
        if (comments)
            comments->setReadOnly(true);
    } else {
        if (text)
            text->setReadOnly(m_textWasReadOnly);
        if (comments)
            comments->setReadOnly(m_commentsWereReadOnly);
    }
}

// ----------------------------------------------------------------- hotkeys

void PasteWiring::wireHotkeys()
{
    SettingsApplier& applier = m_main.settingsApplier();
    applier.onRegisterPickerHotkey = [this] { m_hotkeys->RegisterPickerHotkey(); };
    applier.onRegisterGlobalHotkeys = [this] { m_hotkeys->RegisterGlobalHotkeys(); };
    // While the Options dialog is open its hotkey boxes take these combinations.
    applier.onWithdrawProgramHotkeys = [this] {
        m_hotkeys->UnregisterGlobalHotkeys();
        m_hotkeys->UnregisterPickerHotkey();
    };

    CreationHooks& create = m_main.creationHooks();
    ShutdownHooks& shut = m_main.shutdownHooks();
    create.installAppMessageHook = [this] { m_hotkeys->install(); };
    create.registerClipHotkeys = [this] { m_hotkeys->RegisterClipHotkeys(); };
    shut.removeAppMessageHook = [this] { m_hotkeys->remove(); };
    shut.unregisterHotkeys = [this] {
        m_hotkeys->UnregisterClipHotkeys();
        m_hotkeys->UnregisterPickerHotkey();
        m_hotkeys->UnregisterGlobalHotkeys();
    };
    shut.releaseHotkeyBookkeeping = [this] { m_hotkeys->unregisterAll(); };

    m_hotkeys->ignorePresses = [this] {
        if (m_main.closed() || QCoreApplication::closingDown())
            return true;
        if (m_optionsOpen && m_optionsOpen())
            return true;
        // The Options dialog, whoever opened it.
        const QWidget* modal = QApplication::activeModalWidget();
        return modal && modal->objectName() == QLatin1String("TfrmSettings");
    };
    connect(m_hotkeys.get(), &HotkeyManager::openWindowRequested, &m_main, &TfrmMain::systrayDefaultFunction);

    BrowsePanes* browse = m_main.panes().browse;
    if (!browse)
        return;
    auto* view = qobject_cast<ClipListView*>(browse->clipList());
    ClipListModel* model = browse->clipModel();
    if (!view)
        return;
    m_hotkeys->list.selectedRow = [view] { return view->firstSelectedRow(); };
    m_hotkeys->list.rowCount = [model] { return model->rowCount(); };
    m_hotkeys->list.clipAt = [model](int row) { return model->clipIdAt(row); };
    m_hotkeys->list.selectRow = [view](int row) { view->selectSingleRow(row); };
}

} // namespace cb
