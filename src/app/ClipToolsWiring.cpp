#include "app/ClipToolsWiring.h"

#include "app/AppContext.h"
#include "app/CommandSet.h"
#include "app/TfrmMain.h"
#include "browse/BrowsePanes.h"
#include "capture/ClipCreator.h"
#include "output/ManualEntry.h"
#include "output/RecentClips.h"
#include "output/ScreenCapture.h"
#include "platform/Prompter.h"
#include "viewer/ClipEditor.h"
#include "viewer/ClipTextView.h"
#include "viewer/ClipViewer.h"

#include <QAction>
#include <QCursor>
#include <QTextEdit>

namespace cb {

ClipToolsWiring::ClipToolsWiring(AppContext& ctx, TfrmMain& main, ClipEditor* editor, QObject* parent)
    : QObject(parent), m_ctx(ctx), m_main(main), m_editor(editor)
{
    CommandSet& commands = m_main.commands();
    if (QAction* a = commands.action(QStringLiteral("mnuNew")); a && m_ctx.prompter) {
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, &ClipToolsWiring::mnuNewClick);
    }

    if (m_ctx.desktop) {
        m_capture = std::make_unique<ScreenCapture>(*m_ctx.desktop, m_ctx.session);
        m_capture->hideMainWindow = [this] { m_main.mnuHideClick(); };
        m_capture->showMainWindow = [this] { m_main.systrayDefaultFunction(); };
        if (QAction* a = commands.action(QStringLiteral("CaptureScreen1"))) {
            a->setEnabled(true);
            connect(a, &QAction::triggered, m_capture.get(), &ScreenCapture::captureScreen);
        }
        if (QAction* a = commands.action(QStringLiteral("CaptureScreenArea1"))) {
            a->setEnabled(true);
            connect(a, &QAction::triggered, m_capture.get(), &ScreenCapture::captureScreenArea);
        }
    }

    m_recent = new RecentClipsMenu(&m_main);
    connect(m_recent, &RecentClipsMenu::clipChosen, this, [this](qint64 id) {
        if (m_pasteClip)
            m_pasteClip(id);
    });
    if (QAction* a = commands.action(QStringLiteral("RecentClips1"))) {
        a->setEnabled(false); // until PasteClip is there to recall the choice
        connect(a, &QAction::triggered, this, &ClipToolsWiring::recentClips1Click);
    }
}

ClipToolsWiring::~ClipToolsWiring() = default;

void ClipToolsWiring::setPasteClip(std::function<void(qint64)> pasteClip)
{
    m_pasteClip = std::move(pasteClip);
    if (QAction* a = m_main.commands().action(QStringLiteral("RecentClips1")))
        a->setEnabled(bool(m_pasteClip));
}

void ClipToolsWiring::mnuNewClick()
{
    if (!m_ctx.prompter || !m_ctx.store.isOpen())
        return;
    BrowsePanes* browse = m_main.panes().browse;
    ClipViewer* viewer = m_main.panes().clipViewer;
    // The editor's pending changes first, then no row stays selected.
    if (m_editor)
        m_editor->save();
    qint64 category = m_ctx.session.currentCategoryId;
    if (browse) {
        if (const auto id = browse->selectedCategoryId())
            category = *id;
        browse->clearClipSelection();
    }
    qint64 id = 0;
    try {
        id = createManualEntry(*m_ctx.prompter, m_ctx.clipCreator(), m_ctx.editCache, m_ctx.prefs, category);
    } catch (const SqlError& e) {
        m_ctx.prompter->error(e.text());
        return;
    }
    if (id <= 0 || !viewer)
        return;
    if (viewer->shownClipId() != id)
        viewer->showClip(id);
    viewer->selectTab(ClipViewer::Tab::Clip);
    if (QTextEdit* edit = viewer->textView()) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll(); // typing replaces the placeholder
    }
}

void ClipToolsWiring::recentClips1Click()
{
    if (!m_ctx.store.isOpen())
        return;
    m_recent->rebuild(recentClips(m_ctx.store, m_ctx.prefs.numClips));
    m_recent->popup(QCursor::pos());
}

} // namespace cb
