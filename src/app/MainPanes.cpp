#include "app/MainPanes.h"

#include "app/AppContext.h"
#include "browse/BrowsePanes.h"
#include "viewer/ClipViewer.h"

#include <QFont>
#include <QHeaderView>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

namespace cb {

namespace {

// Stand-ins until the browse and viewer parts provide their widgets.
QTreeWidget* createTreePlaceholder(QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(QStringLiteral("etCategories"));
    tree->setHeaderHidden(true);
    tree->setStatusTip(QStringLiteral("|Press F1 for Help"));
    return tree;
}

QTreeWidget* createClipListPlaceholder(QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QStringLiteral("lstDetails"));
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Date"),
                           QStringLiteral("Window"), QStringLiteral("Type"), QStringLiteral("URL"),
                           QStringLiteral("Hotkey"), QString()});
    list->header()->setStretchLastSection(false);
    list->setColumnHidden(7, true);
    list->setStatusTip(QStringLiteral("|Press F1 for Help"));
    return list;
}

QTabWidget* createViewerPlaceholder(QWidget* parent)
{
    auto* tabs = new QTabWidget(parent);
    tabs->setObjectName(QStringLiteral("tc1"));
    auto* editor = new QTextEdit(tabs);
    editor->setObjectName(QStringLiteral("EditView"));
    auto* comments = new QTextEdit(tabs);
    comments->setObjectName(QStringLiteral("memoComments"));
    tabs->addTab(editor, QStringLiteral("Clip"));
    tabs->addTab(comments, QStringLiteral("Comments"));
    tabs->addTab(new QWidget(tabs), QStringLiteral("Web Browser"));
    tabs->setStatusTip(QStringLiteral("|Press F1 for Help"));
    return tabs;
}

} // namespace

MainPanes createMainPanes(AppContext& ctx, QWidget* parent)
{
    MainPanes panes;
    if (ctx.prompter) {
        auto* browse = new BrowsePanes(ctx.store, ctx.session, ctx.prefs, ctx.clipCreator(), *ctx.prompter, parent);
        auto* viewer = new ClipViewer(ctx.store, ctx.session, ctx.prefs, *ctx.prompter, parent);
        panes.browse = browse;
        panes.clipViewer = viewer;
        panes.tree = browse->categoryTree();
        panes.clipList = browse->clipList();
        panes.viewer = viewer;
        QTreeView* list = browse->clipList();
        panes.columnWidth = [list](int i) { return list->columnWidth(i); };
        panes.setColumnWidth = [list](int i, int w) { list->setColumnWidth(i, w); };
        panes.applyFonts = [browse, viewer](const Preferences&) {
            browse->applyPreferences();
            viewer->applyPreferences();
        };
        return panes;
    }
    QTreeWidget* tree = createTreePlaceholder(parent);
    QTreeWidget* list = createClipListPlaceholder(parent);
    QTabWidget* viewer = createViewerPlaceholder(parent);
    panes.tree = tree;
    panes.clipList = list;
    panes.viewer = viewer;
    panes.columnWidth = [list](int i) { return list->columnWidth(i); };
    panes.setColumnWidth = [list](int i, int w) { list->setColumnWidth(i, w); };
    panes.applyFonts = [tree, list, viewer](const Preferences& p) {
        list->setFont(QFont(p.clipListFont, p.sizeClipListFont));
        tree->setFont(QFont(p.catFont, p.sizeCatFont));
        if (auto* comments = viewer->findChild<QTextEdit*>(QStringLiteral("memoComments")))
            comments->setFont(QFont(p.commentFont, p.commentSize));
    };
    return panes;
}

} // namespace cb
