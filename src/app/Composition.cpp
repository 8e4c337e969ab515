#include "app/Composition.h"

#include "app/AppContext.h"
#include "app/CommandSet.h"
#include "app/TfrmMain.h"
#include "browse/BrowsePanes.h"
#include "viewer/ClipViewer.h"

#include <QAction>
#include <QLabel>
#include <QTreeView>

namespace cb {

Composition::Composition(AppContext& ctx, TfrmMain& main, QObject* parent)
    : QObject(parent), m_ctx(ctx), m_main(main)
{
    CreationHooks& create = m_main.creationHooks();
    ShutdownHooks& shut = m_main.shutdownHooks();

    // Our own window, so capture can tell copies made inside it.
    create.runClipListClick = [this] { m_ctx.session.mainWindow = WindowId(m_main.winId()); };

    MainPanes& panes = m_main.panes();
    if (BrowsePanes* browse = panes.browse) {
        for (QAction* a : browse->actions())
            m_main.placeAction(a);
        create.loadCategoryTree = [browse] { browse->loadCategoryTree(); };
        create.expandTreeOnStart = [browse] { browse->categoryTree()->expandAll(); };
        create.selectDefaultCategory = [this, browse] {
            if (m_ctx.store.isOpen())
                browse->selectDefaultCategory();
        };
        shut.suppressListEvents = [browse] { browse->setSuppressListEvents(true); };
        shut.saveTreeState = [browse] { browse->saveTreeState(); };
        connect(browse, &BrowsePanes::statusText, this, [this](int panel, const QString& text) {
            QLabel* label = m_main.statusPanel(panel);
            if (!label)
                return;
            // An empty text on panel 1 puts back what it showed before.
            if (panel == 1 && text.isEmpty()) {
                label->setText(m_panel1Before);
                return;
            }
            if (panel == 1)
                m_panel1Before = label->text();
            label->setText(text);
        });
    }
    if (ClipViewer* viewer = panes.clipViewer) {
        for (QAction* a : viewer->commands())
            m_main.placeAction(a);
        if (BrowsePanes* browse = panes.browse) {
            connect(browse, &BrowsePanes::clipSelected, viewer, &ClipViewer::showClipKeepingTab);
            connect(browse, &BrowsePanes::categoryAboutToChange, viewer, &ClipViewer::commitPendingEdits);
        }
        create.navigateWebView = [this, viewer](const QString&) {
            viewer->setDataFolder(m_ctx.dataFolder);
            viewer->showStartPage();
        };
        shut.fullPaneOff = [viewer] {
            if (viewer->fullPaneOn())
                if (QAction* a = viewer->action(QStringLiteral("mnuFullPane")))
                    a->trigger();
        };
        shut.releaseEditorAndWebView = [viewer] { viewer->commitPendingEdits(); };
    }
}

} // namespace cb
