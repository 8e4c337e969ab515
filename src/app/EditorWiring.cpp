#include "app/EditorWiring.h"

#include "app/AppContext.h"
#include "app/CommandSet.h"
#include "app/SettingsApplier.h"
#include "app/TfrmMain.h"
#include "browse/BrowsePanes.h"
#include "platform/Prompter.h"
#include "store/ClipRows.h"
#include "store/SettingsTable.h"
#include "viewer/ClipEditor.h"
#include "viewer/ClipViewer.h"
#include "viewer/SpellChecker.h"
#include "viewer/SpellOptionsDialog.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTextEdit>

namespace cb {

EditorWiring::EditorWiring(AppContext& ctx, TfrmMain& main, QObject* parent)
    : QObject(parent), m_ctx(ctx), m_main(main)
{
    ClipViewer* viewer = m_main.panes().clipViewer;
    if (!viewer || !m_ctx.prompter)
        return;
    m_editor = std::make_unique<ClipEditor>(*viewer, m_ctx.store, *m_ctx.prompter);
    // A large clip loads while the window keeps answering.
    viewer->setLoadInBackground(true);
    ClipEditor* editor = m_editor.get();

    // The data folder is known once creation has located it.
    CreationHooks& create = m_main.creationHooks();
    create.fillEditorFontList = [this, editor, previous = create.fillEditorFontList] {
        runHook(previous);
        editor->setDataFolder(m_ctx.dataFolder);
        // The dictionary chosen in the spelling options, if any.
        if (m_ctx.store.isOpen()) {
            const QString dictionary = readSetting(m_ctx.store, QStringLiteral("SpellDictionary"));
            if (!dictionary.isEmpty())
                editor->spellChecker().setDictionary(dictionary);
            editor->refreshSpelling();
        }
    };
    ShutdownHooks& shut = m_main.shutdownHooks();
    shut.releaseEditorAndWebView = [editor, previous = shut.releaseEditorAndWebView] {
        editor->save();
        runHook(previous);
    };

    m_main.settingsApplier().onWordWrap = [editor](bool on) { editor->setWordWrap(on); };
    m_main.settingsApplier().onLiveSpelling = [editor](bool on) { editor->setLiveSpelling(on); };
    editor->setLiveSpelling(m_ctx.prefs.liveSpelling);
    connect(editor, &ClipEditor::wordWrapChanged, this, [this](bool on) {
        m_ctx.prefs.wordWrap = on;
        if (m_ctx.store.isOpen()) {
            try {
                writeSetting(m_ctx.store, QStringLiteral("WordWrap"), on ? QStringLiteral("1") : QStringLiteral("0"));
            } catch (const SqlError& e) {
                m_ctx.prompter->error(e.text());
            }
        }
    });

    if (BrowsePanes* browse = m_main.panes().browse) {
        // Before the tree's selection moves on.
        connect(browse, &BrowsePanes::categoryAboutToChange, editor, [editor] { editor->save(); });
        // The saved clip's row shows its type (a file list may have become text).
        connect(editor, &ClipEditor::clipSaved, this, [this, browse](qint64 id, const QString&, qint64) {
            if (const auto rec = readClip(m_ctx.store, id))
                browse->clipModel()->updateClip(*rec);
        });
    }
    connect(editor, &ClipEditor::printRequested, this, [this] {
        if (QAction* print = m_main.commands().action(QStringLiteral("Print1")); print && print->isEnabled())
            print->trigger();
    });
    wireCommands();
}

EditorWiring::~EditorWiring() = default;

void EditorWiring::wireCommands()
{
    ClipEditor* editor = m_editor.get();
    CommandSet& commands = m_main.commands();
    auto wire = [&](const char* name, auto&& handler) {
        QAction* a = commands.action(QString::fromLatin1(name));
        if (!a)
            return;
        a->setEnabled(true);
        connect(a, &QAction::triggered, editor, handler);
    };
    wire("mnuSave", [editor] { editor->save(); });
    wire("mnuUndo", [editor] { editor->undo(); });
    wire("mnuPaste", [this] {
        // Into the editor or the comments box, whichever is on show.
        if (QAction* paste = m_main.panes().clipViewer->action(QStringLiteral("vpPaste")))
            paste->trigger();
    });
    wire("mnuClipFont", [editor] { editor->clipFont(); });
    wire("mnuFindInClip", [editor] { editor->findWithinClip(); });
    wire("mnuReplaceInClip", [editor] { editor->replaceWithinClip(); });
    wire("mnuUpperCase", [editor] { editor->applyCase(CaseChange::Upper); });
    wire("mnuLowerCase", [editor] { editor->applyCase(CaseChange::Lower); });
    wire("mnuMixedCase", [editor] { editor->applyCase(CaseChange::Mixed); });
    wire("mnuToggleCase", [editor] { editor->applyCase(CaseChange::Toggle); });
    wire("mnuReformat", [editor] { editor->reformat(); });
    wire("mnuSpellCheck", [editor] { editor->spellCheck(); });
    if (QMenu* caseMenu = commands.menu(QStringLiteral("ChangeCase1")))
        caseMenu->menuAction()->setEnabled(true);

    // (The Edit menu's Copy and Cut are the recall part's: the editor's
    // selection while it has the focus.)
    ClipViewer* viewer = m_main.panes().clipViewer;
    connect(viewer, &ClipViewer::clipShown, this, &EditorWiring::updateAvailability);
    connect(viewer, &ClipViewer::tabApplied, this, &EditorWiring::updateAvailability);
    if (QMenu* edit = commands.menu(QStringLiteral("Edit1")))
        connect(edit, &QMenu::aboutToShow, this, &EditorWiring::updateAvailability);
    updateAvailability();
}

void EditorWiring::openSpellOptions()
{
    if (!m_editor)
        return;
    SpellChecker& checker = m_editor->spellChecker();
    SpellOptionsDialog dialog(checker, QApplication::activeModalWidget() ? QApplication::activeModalWidget() : &m_main);
    if (dialog.exec() != QDialog::Accepted)
        return;
    checker.setDictionary(dialog.dictionary());
    checker.setCustomWords(dialog.customWords());
    if (m_ctx.store.isOpen()) {
        try {
            writeSetting(m_ctx.store, QStringLiteral("SpellDictionary"), checker.dictionary());
        } catch (const SqlError& e) {
            m_ctx.prompter->error(e.text());
        }
    }
    m_editor->refreshSpelling();
}

void EditorWiring::updateAvailability()
{
    ClipViewer* viewer = m_main.panes().clipViewer;
    CommandSet& commands = m_main.commands();
    auto enable = [&](const char* name, bool on) {
        if (QAction* a = commands.action(QString::fromLatin1(name)))
            a->setEnabled(on);
    };
    const bool text = viewer->shownClipId() > 0 && !viewer->isPictureShown();
    // Clip Font and Reformat work on the text on show; the others bring the
    // Clip tab forward themselves.
    const bool onClipTab = viewer->currentTab() == ClipViewer::Tab::Clip;
    enable("mnuClipFont", text && onClipTab);
    enable("mnuReformat", text && onClipTab);
    for (const char* name : {"mnuFindInClip", "mnuReplaceInClip", "mnuUpperCase", "mnuLowerCase", "mnuMixedCase",
                             "mnuToggleCase", "mnuSpellCheck"})
        enable(name, text);
    if (QMenu* caseMenu = commands.menu(QStringLiteral("ChangeCase1")))
        caseMenu->menuAction()->setEnabled(text);
    // Paste goes into the editor or the comments box, never onto a picture.
    enable("mnuPaste", !viewer->isPictureShown());
}

} // namespace cb
