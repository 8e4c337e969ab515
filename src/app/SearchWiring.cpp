#include "app/SearchWiring.h"

#include "app/AppContext.h"
#include "app/CommandSet.h"
#include "app/TfrmMain.h"
#include "browse/BrowsePanes.h"
#include "output/TfrmFind.h"
#include "platform/Prompter.h"
#include "store/SearchIndexer.h"
#include "viewer/ClipViewer.h"

#include <QAction>
#include <QLabel>

namespace cb {

SearchWiring::SearchWiring(AppContext& ctx, TfrmMain& main, QObject* parent)
    : QObject(parent), m_ctx(ctx), m_main(main), m_indexer(std::make_unique<SearchIndexer>(ctx.store))
{
    // Once the window is up (after a first start's welcome clip): check the
    // derived text, building it for a file that has none.
    CreationHooks& create = m_main.creationHooks();
    create.windowUp = [this, previous = create.windowUp] {
        runHook(previous);
        startIndexer();
    };
    connect(m_indexer.get(), &SearchIndexer::progress, this, [this](int percent) {
        QLabel* panel = m_main.statusPanel(0);
        if (!panel)
            return;
        const QString indexing = QStringLiteral("Indexing clip text for search ... ");
        // Done: only its own report goes, not what was said since.
        if (percent < 100)
            panel->setText(indexing + QStringLiteral("%1%").arg(percent));
        else if (panel->text().startsWith(indexing))
            panel->clear();
    });

    if (QAction* find = m_main.commands().action(QStringLiteral("Find1"))) {
        find->setEnabled(m_ctx.prompter != nullptr);
        connect(find, &QAction::triggered, this, &SearchWiring::find1Click);
    }
}

SearchWiring::~SearchWiring() = default;

void SearchWiring::startIndexer()
{
    if (m_indexerStarted || !m_ctx.store.isOpen())
        return;
    m_indexerStarted = true;
    m_indexer->start();
}

void SearchWiring::find1Click()
{
    if (!m_ctx.prompter || !m_ctx.store.isOpen())
        return;
    BrowsePanes* browse = m_main.panes().browse;
    ClipViewer* viewer = m_main.panes().clipViewer;

    TfrmFind::Hooks hooks;
    hooks.currentCategory = [this, browse]() -> qint64 {
        if (browse)
            if (const auto id = browse->selectedCategoryId())
                return *id;
        return m_ctx.session.defaultCategoryId;
    };
    hooks.prepareTextSearch = [this] {
        startIndexer(); // a search before the window was up
        m_indexer->finish();
    };
    hooks.showResults = [browse](const QList<ClipRecord>& hits) {
        if (browse)
            browse->showSearchResults(hits);
    };
    hooks.status = [this](const QString& text) {
        if (QLabel* panel = m_main.statusPanel(2))
            panel->setText(text);
    };
    hooks.showComments = [viewer] {
        if (viewer)
            viewer->selectTab(ClipViewer::Tab::Comments);
    };

    TfrmFind dialog(m_ctx.store, *m_ctx.prompter, hooks, &m_main);
    dialog.move(m_main.geometry().topLeft() + QPoint(15, 90));
    if (browse)
        browse->setSuppressListEvents(true);
    dialog.exec();
    if (browse)
        browse->setSuppressListEvents(false);
}

} // namespace cb
