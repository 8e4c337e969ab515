#include "app/WindowWiring.h"

#include "app/FullPaneView.h"
#include "app/TfrmMain.h"
#include "browse/BrowsePanes.h"
#include "viewer/ClipViewer.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusTipEvent>

namespace cb {

WindowWiring::WindowWiring(TfrmMain& main, QObject* parent) : QObject(parent), m_main(main)
{
    wireFullPane();
    wireCategoryChange();
    wireMenuHints();
}

void WindowWiring::wireFullPane()
{
    MainPanes& panes = m_main.panes();
    ClipViewer* viewer = panes.clipViewer;
    if (!viewer)
        return;
    m_fullPane = new FullPaneView(m_main.splitter1(), m_main.hsplit(), panes.tree, panes.clipList, this);
    // The menu item, F11, the main toolbar's button and the web toolbar's
    // button all toggle the one checked action; it drives the panes.
    connect(viewer, &ClipViewer::fullPaneToggled, m_fullPane, &FullPaneView::setOn);
}

void WindowWiring::wireCategoryChange()
{
    MainPanes& panes = m_main.panes();
    QPointer<ClipViewer> viewer(panes.clipViewer);
    if (!panes.browse || !viewer)
        return;
    // Another category: the viewer goes back to its Clip tab (the web browser
    // and the comments of the old category's clip are put away).
    connect(panes.browse, &BrowsePanes::categoryAboutToChange, this, [viewer] {
        if (viewer && viewer->currentTab() != ClipViewer::Tab::Clip)
            viewer->selectTab(ClipViewer::Tab::Clip);
    });
}

void WindowWiring::wireMenuHints()
{
    // A closed menu leaves no hint of its last item behind.
    QPointer<TfrmMain> main(&m_main);
    for (QMenu* menu : m_main.menuBar()->findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToHide, this, [main] {
            if (!main)
                return;
            QStatusTipEvent clear{QString()};
            QApplication::sendEvent(main, &clear);
        });
}

} // namespace cb
