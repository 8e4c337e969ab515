#include "browse/BrowsePanes.h"

#include "browse/BrowseMime.h"
#include "browse/CategoryCommands.h"
#include "browse/CategoryNameDialog.h"
#include "browse/CategoryTreeBuilder.h"
#include "browse/CategoryTreeState.h"
#include "browse/CategoryTreeView.h"
#include "browse/ClipCommands.h"
#include "browse/ClipListView.h"
#include "browse/LinkLaunch.h"
#include "browse/WelcomeClip.h"
#include "capture/ClipCreator.h"
#include "platform/Prompter.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/Preferences.h"
#include "store/SessionState.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>

namespace cb {

namespace {

const QString kTitle = QStringLiteral("Cuttlebox");
// New clips closer together than this are a burst; its rows go into the list
// together every kRowFlushMs, and the newest is shown once kBurstSettledMs
// pass without another.
constexpr qint64 kBurstGapMs = 100;
constexpr int kRowFlushMs = 50;
constexpr int kBurstSettledMs = 150;

// Hourglass for the length of a scope.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
};

QAction* makeAction(QObject* parent, const char* name, const QString& text, const QString& tip,
                    const QKeySequence& shortcut = {})
{
    auto* a = new QAction(text, parent);
    a->setObjectName(QString::fromLatin1(name));
    a->setStatusTip(tip);
    a->setToolTip(tip);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    return a;
}

} // namespace

BrowsePanes::BrowsePanes(ClipStore& store, SessionState& session, const Preferences& prefs,
                         ClipCreator& creator, Prompter& prompter, QWidget* parent)
    : QObject(parent), m_store(store), m_session(session), m_prefs(prefs), m_creator(creator),
      m_prompter(prompter), m_tree(new CategoryTreeView(parent)), m_list(new ClipListView(parent)),
      m_catPop(new QMenu(parent)), m_detPop(new QMenu(parent))
{
    m_catPop->setObjectName(QStringLiteral("CatPop"));
    m_detPop->setObjectName(QStringLiteral("DetPop"));
    m_tree->setCategoryModel(&m_categories);
    m_list->setClipModel(&m_clips);
    applyPreferences();
    createActions();

    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &BrowsePanes::onCategorySelectionChanged);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &BrowsePanes::onClipSelectionChanged);
    // After a search the selected category is not on display: a click on it
    // lists it again.
    connect(m_tree, &QAbstractItemView::clicked, this, [this] {
        const CategoryNode* node = m_tree->selectedNode();
        if (m_clips.showsSearchResults() || (node && m_shownCategory != node->id))
            onCategorySelectionChanged();
    });
    connect(m_list->header(), &QHeaderView::sectionClicked, this, &BrowsePanes::onHeaderClicked);
    connect(m_list, &QAbstractItemView::doubleClicked, this, &BrowsePanes::activateClip);
    connect(m_list, &ClipListView::enterPressed, this, &BrowsePanes::activateClip);
    connect(m_list, &ClipListView::deletePressed, this, &BrowsePanes::deleteSelectedClips);
    connect(m_list, &ClipListView::linkClicked, this, &BrowsePanes::onLinkClicked);
    connect(m_tree, &CategoryTreeView::renameRequested, this, &BrowsePanes::renameCategory);
    auto dragging = [this](bool active) {
        m_dragInProgress = active;
        if (!active)
            m_shownClipId = -1;
    };
    connect(m_list, &ClipListView::dragActive, this, dragging);
    connect(m_tree, &CategoryTreeView::dragActive, this, dragging);
    m_tree->canDrop = [this](const QMimeData* m, CategoryNode* t) { return canDrop(m, t); };
    m_tree->drop = [this](const QMimeData* m, CategoryNode* t) { dropOnCategory(m, t); };

    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        updateCategoryCommands();
        m_catPop->popup(m_tree->viewport()->mapToGlobal(pos));
    });
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        updateClipCommands();
        m_detPop->popup(m_list->viewport()->mapToGlobal(pos));
    });
    connect(&m_creator, &ClipCreator::clipStored, this, &BrowsePanes::onClipStored);
    connect(&m_creator, &ClipCreator::clipAppended, this, &BrowsePanes::onClipAppended);
    m_rowFlush.setSingleShot(true);
    m_rowFlush.setInterval(kRowFlushMs);
    connect(&m_rowFlush, &QTimer::timeout, this, &BrowsePanes::flushNewRows);
    m_burstSettled.setSingleShot(true);
    m_burstSettled.setInterval(kBurstSettledMs);
    connect(&m_burstSettled, &QTimer::timeout, this, &BrowsePanes::showNewestClip);
    connect(&m_clips, &QAbstractItemModel::rowsInserted, this, [this] {
        if (!m_suppress)
            writeCount();
    });
    connect(&m_clips, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (!m_suppress)
            writeCount();
    });

    updateCategoryCommands();
    updateClipCommands();
}

BrowsePanes::~BrowsePanes() = default;

void BrowsePanes::createActions()
{
    m_newCat = makeAction(this, "mnuCategory", QStringLiteral("&New Category"),
                          QStringLiteral("Create a new category under the selected one"),
                          QKeySequence(Qt::CTRL | Qt::Key_Insert));
    m_newCatPop = makeAction(this, "mnuNewCat", QStringLiteral("&New Category"),
                             QStringLiteral("Create a new category under the selected one"));
    m_rename = makeAction(this, "mnuRename", QStringLiteral("&Rename Category"),
                          QStringLiteral("Rename the selected category (F2)"));
    m_delete = makeAction(this, "mnuDelete", QStringLiteral("&Delete Category"),
                          QStringLiteral("Delete the selected category and its clips"),
                          QKeySequence(Qt::CTRL | Qt::Key_Delete));
    m_default = makeAction(this, "mnuDefault", QStringLiteral("Set as De&fault"),
                           QStringLiteral("New clips go to the selected category"));
    m_default->setCheckable(true);
    m_refresh = makeAction(this, "Refresh1", QStringLiteral("&Refresh"),
                           QStringLiteral("Refresh category"), QKeySequence(Qt::Key_F5));
    m_deleteClip = makeAction(this, "popDetDel", QStringLiteral("&Delete Clip"),
                              QStringLiteral("Move the selected clips to the Trash"),
                              QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    m_emptyTrash = makeAction(this, "mnuEmptyTrash", QStringLiteral("E&mpty Trash"),
                              QStringLiteral("Permanently remove every clip in the Trash"));
    m_selectAll = makeAction(this, "mnuSelectAll", QStringLiteral("Select &All"),
                             QStringLiteral("Select every clip in the list"),
                             QKeySequence(Qt::CTRL | Qt::Key_A));
    m_hotkeyOnly = makeAction(this, "mnuHotkeyOnly", QStringLiteral("&HotKey Items Only"),
                              QStringLiteral("List only the clips that have a hotkey"));
    m_hotkeyOnly->setCheckable(true);
    // Lasts for the run: never saved, starts cleared.
    m_urlOnSelect = makeAction(this, "mnuURLOnSelect", QStringLiteral("Launch &URL on Select"),
                               QStringLiteral("Launch URL when clip is selected"));
    m_urlOnSelect->setCheckable(true);

    m_newCat->setIcon(categoryIcon(CategoryRole::Normal));
    m_newCatPop->setIcon(categoryIcon(CategoryRole::Normal));
    m_default->setIcon(categoryIcon(CategoryRole::Default));
    m_emptyTrash->setIcon(categoryIcon(CategoryRole::Trash));

    connect(m_newCat, &QAction::triggered, this, &BrowsePanes::newCategory);
    connect(m_newCatPop, &QAction::triggered, this, &BrowsePanes::newCategory);
    connect(m_rename, &QAction::triggered, this, &BrowsePanes::renameCategory);
    connect(m_delete, &QAction::triggered, this, &BrowsePanes::deleteCategory);
    connect(m_default, &QAction::triggered, this, &BrowsePanes::setAsDefault);
    connect(m_refresh, &QAction::triggered, this, &BrowsePanes::refresh);
    connect(m_deleteClip, &QAction::triggered, this, &BrowsePanes::deleteSelectedClips);
    connect(m_emptyTrash, &QAction::triggered, this, &BrowsePanes::emptyTrash);
    connect(m_selectAll, &QAction::triggered, this, &BrowsePanes::selectAllClips);
    connect(m_hotkeyOnly, &QAction::toggled, this, &BrowsePanes::setHotkeyItemsOnly);

    m_actions = {m_newCat, m_newCatPop, m_rename, m_delete, m_default, m_refresh,
                 m_deleteClip, m_emptyTrash, m_selectAll, m_hotkeyOnly, m_urlOnSelect};
    m_emptyTrash->setEnabled(false);

    m_catPop->addAction(m_newCatPop);
    m_catPop->addAction(m_rename);
    m_catPop->addAction(m_delete);
    m_catPop->addSeparator();
    m_catPop->addAction(m_default);
    m_detPop->addAction(m_deleteClip);
    m_detPop->addAction(m_selectAll);
    connect(m_catPop, &QMenu::aboutToShow, this, &BrowsePanes::updateCategoryCommands);
    connect(m_detPop, &QMenu::aboutToShow, this, &BrowsePanes::updateClipCommands);
}

QTreeView* BrowsePanes::categoryTree() const { return m_tree; }
QTreeView* BrowsePanes::clipList() const { return m_list; }
QList<QAction*> BrowsePanes::actions() const { return m_actions; }

QAction* BrowsePanes::action(const QString& objectName) const
{
    for (QAction* a : m_actions)
        if (a->objectName() == objectName)
            return a;
    return nullptr;
}

void BrowsePanes::applyPreferences()
{
    m_clips.setLinkStyle(m_prefs.linkColor(), !m_prefs.disableUrls);
}

void BrowsePanes::setHotkeyFormatter(std::function<QString(const QString&)> f)
{
    m_clips.setHotkeyFormatter(std::move(f));
}

void BrowsePanes::setNameAsker(std::function<std::optional<QString>(const QString&)> asker)
{
    m_nameAsker = std::move(asker);
}

std::optional<QString> BrowsePanes::askName(const QString& initial)
{
    if (m_nameAsker)
        return m_nameAsker(initial);
    return CategoryNameDialog::ask(m_prompter, m_tree->window(), initial);
}

void BrowsePanes::reportError(const QString& text)
{
    m_prompter.error(text);
}

// ------------------------------------------------------------------ tree load

void BrowsePanes::loadCategoryTree()
{
    TreeLoadResult result;
    m_loadingTree = true;
    try {
        result = buildCategoryTree(m_store, m_session, m_categories);
    } catch (const SqlError& e) {
        m_loadingTree = false;
        reportError(e.text());
        return;
    }
    applyExpansionToView();
    m_loadingTree = false;

    // No node is selected yet: the list shows category 0, as at every start.
    m_shownCategory.reset();
    loadClipList(0);
    if (m_clips.rowCount() > 0) {
        m_list->selectSingleRow(0);
    } else if (result.welcomeDue) {
        try {
            storeWelcomeClip(m_creator, m_session.defaultCategoryId);
        } catch (const SqlError& e) {
            reportError(e.text());
        }
    }
    if (m_session.defaultCategoryId == 0)
        m_prompter.message(MsgIcon::Information, kTitle,
                           QStringLiteral("You do not appear to have a default category, please create one."),
                           MsgButtons::Ok);
    updateEmptyTrash(m_session.trashCategoryId != 0 && categoryHasClips(m_store, m_session.trashCategoryId));
    updateCategoryCommands();
    updateClipCommands();
}

void BrowsePanes::selectDefaultCategory()
{
    if (m_session.defaultCategoryId == 0)
        return;
    CategoryNode* node = m_categories.findById(m_session.defaultCategoryId);
    if (!node)
        return;
    const QModelIndex idx = m_categories.indexOf(node);
    m_tree->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    m_tree->scrollTo(idx);
    if (m_clips.rowCount() > 0) {
        m_shownClipId = -1;
        m_list->selectSingleRow(0);
    }
}

void BrowsePanes::saveTreeState()
{
    if (m_categories.isEmpty())
        return;
    syncExpansionFromView();
    try {
        cb::saveTreeState(m_store, m_categories);
    } catch (const SqlError& e) {
        reportError(e.text());
    }
}

void BrowsePanes::syncExpansionFromView()
{
    if (!m_categories.rootNode())
        return;
    std::vector<CategoryNode*> stack{m_categories.rootNode()};
    while (!stack.empty()) {
        CategoryNode* n = stack.back();
        stack.pop_back();
        n->expanded = m_tree->isExpanded(m_categories.indexOf(n));
        for (auto& c : n->children)
            stack.push_back(c.get());
    }
}

void BrowsePanes::applyExpansionToView()
{
    if (!m_categories.rootNode())
        return;
    std::vector<CategoryNode*> stack{m_categories.rootNode()};
    while (!stack.empty()) {
        CategoryNode* n = stack.back();
        stack.pop_back();
        m_tree->setExpanded(m_categories.indexOf(n), n->expanded || n == m_categories.rootNode());
        for (auto& c : n->children)
            stack.push_back(c.get());
    }
}

void BrowsePanes::refresh()
{
    BusyCursor busy;
    saveTreeState();
    loadCategoryTree();
    selectDefaultCategory();
}

// --------------------------------------------------------------- tree events

std::optional<qint64> BrowsePanes::selectedCategoryId() const
{
    if (const CategoryNode* n = m_tree->selectedNode())
        return n->id;
    return std::nullopt;
}

void BrowsePanes::onCategorySelectionChanged()
{
    if (m_loadingTree)
        return;
    emit categoryAboutToChange();
    if (m_suppress || m_dragInProgress)
        return;
    updateCategoryCommands();
    CategoryNode* node = m_tree->selectedNode();
    if (!node)
        return;
    if (m_prefs.autoExpand)
        m_tree->expand(m_categories.indexOf(node));
    if (m_shownCategory && *m_shownCategory == node->id)
        return; // already on display: no reload
    showCategory(node);
}

void BrowsePanes::showCategory(CategoryNode* node)
{
    BusyCursor busy;
    emit statusText(1, QStringLiteral("Loading category, please wait ... "));
    m_shownClipId = -1;
    emit clipSelected(0);
    loadClipList(node->id);
    m_session.currentCategoryId = node->id;
    const QVariant name = m_store.scalar(QStringLiteral("SELECT CATNAME FROM CATEGORIES WHERE ROWID=?"),
                                         {node->id});
    if (name.isValid())
        m_currentName = name.toString();
    if (node->id != 0 && node->role != CategoryRole::Trash)
        m_categories.setRole(node, node->id == m_session.defaultCategoryId ? CategoryRole::Default
                                                                           : CategoryRole::Normal);
    emit statusText(1, QString());
    updateClipCommands();
}

void BrowsePanes::updateCategoryCommands()
{
    const CategoryCommandState s = categoryCommandState(m_categories, m_tree->selectedNode(), m_session);
    m_default->setEnabled(s.setDefault);
    m_default->setChecked(s.setDefaultChecked);
    m_rename->setEnabled(s.rename);
    m_delete->setEnabled(s.remove);
}

// ---------------------------------------------------------- category commands

void BrowsePanes::newCategory()
{
    const std::optional<QString> name = askName(QString());
    if (!name || name->isEmpty())
        return;
    CategoryNode* parent = m_tree->selectedNode();
    if (!parent) {
        parent = m_categories.rootNode();
        if (parent)
            m_tree->selectionModel()->setCurrentIndex(m_categories.indexOf(parent),
                                                      QItemSelectionModel::ClearAndSelect);
    }
    if (!parent)
        return;
    CategoryNode* created = nullptr;
    try {
        syncExpansionFromView();
        created = createCategory(m_store, m_categories, parent, *name);
    } catch (const SqlError& e) {
        reportError(e.text());
    }
    if (created) {
        // A new node under a collapsed parent would be out of sight.
        applyExpansionToView();
        m_tree->expand(m_categories.indexOf(parent));
        const QModelIndex at = m_categories.indexOf(created);
        m_tree->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
        m_tree->scrollTo(at);
    }
    updateCategoryCommands();
}

void BrowsePanes::renameCategory()
{
    CategoryNode* node = m_tree->selectedNode();
    if (!node || node->id == 0 || !node->parent || node->id == m_session.trashCategoryId)
        return;
    const std::optional<QString> name = askName(node->name);
    if (!name || name->isEmpty())
        return;
    try {
        syncExpansionFromView();
        cb::renameCategory(m_store, m_categories, node, *name);
        if (m_shownCategory && *m_shownCategory == node->id) {
            m_currentName = *name;
            m_listName = *name;
            writeCount();
        }
    } catch (const SqlError& e) {
        reportError(e.text());
    }
}

void BrowsePanes::deleteCategory()
{
    CategoryNode* node = m_tree->selectedNode();
    switch (deleteRefusal(node, m_session)) {
    case DeleteRefusal::Default:
        m_prompter.message(MsgIcon::Information, kTitle,
                           QStringLiteral("This category is currently the default category.\n"
                                          "Please make another category the default before deleting this one."),
                           MsgButtons::Ok);
        return;
    case DeleteRefusal::HoldsDefault:
        m_prompter.message(MsgIcon::Information, kTitle,
                           QStringLiteral("This category holds the default category.\n"
                                          "Please make another category the default, or move the default "
                                          "category out of it, before deleting this one."),
                           MsgButtons::Ok);
        return;
    case DeleteRefusal::HoldsTrash:
        m_prompter.message(MsgIcon::Information, kTitle,
                           QStringLiteral("This category holds the Trash, which cannot be deleted."),
                           MsgButtons::Ok);
        return;
    case DeleteRefusal::NothingSelected:
    case DeleteRefusal::Root:
    case DeleteRefusal::Trash:
        return;
    case DeleteRefusal::None:
        break;
    }
    // Ask whenever the category holds clips, whatever the list shows (a
    // filtered list may look empty).
    if (clipCountInCategory(m_store, node->id) > 0) {
        const MsgResult r = m_prompter.message(
            MsgIcon::Warning, kTitle,
            QStringLiteral("Warning - All items within this category will be deleted.\n"
                           "Are you sure you want to continue?"),
            MsgButtons::YesNo);
        if (r != MsgResult::Yes)
            return;
    }
    const bool wasShown = m_shownCategory && *m_shownCategory == node->id;
    try {
        BusyCursor busy;
        syncExpansionFromView();
        cb::deleteCategory(m_store, m_categories, node);
    } catch (const SqlError& e) {
        reportError(e.text());
        return;
    }
    m_clips.clear();
    m_shownClipId = -1;
    emit clipSelected(0);
    if (wasShown)
        writeCount();
    // The selection moved to a neighbour without reloading the list; list it.
    m_shownCategory.reset();
    onCategorySelectionChanged();
    updateCategoryCommands();
}

void BrowsePanes::setAsDefault()
{
    CategoryNode* node = m_tree->selectedNode();
    if (!node || node->id == 0 || !node->parent || node->id == m_session.trashCategoryId) {
        m_prompter.message(MsgIcon::Information, kTitle,
                           QStringLiteral("Root or trash category cannot be default category."),
                           MsgButtons::Ok);
        updateCategoryCommands();
        return;
    }
    try {
        setDefaultCategory(m_store, m_categories, m_session, node);
    } catch (const SqlError& e) {
        reportError(e.text());
    }
    updateCategoryCommands();
}

// ------------------------------------------------------------- drag and drop

bool BrowsePanes::canDrop(const QMimeData* mime, CategoryNode* target) const
{
    if (!target)
        return false;
    ClipDrag clips;
    if (readClipDrag(mime, clips)) {
        const CategoryNode* selected = m_tree->selectedNode();
        if (selected && selected == target)
            return false;
        return canDropClips(target, clips.sourceCategoryId);
    }
    qint64 draggedId = 0;
    if (readCategoryDrag(mime, draggedId)) {
        const CategoryNode* dragged = m_tree->selectedNode();
        if (!dragged || dragged->id != draggedId)
            return false;
        return canDropCategory(dragged, target, m_session.trashCategoryId, m_session.defaultCategoryId);
    }
    return false;
}

void BrowsePanes::dropOnCategory(const QMimeData* mime, CategoryNode* target)
{
    if (!canDrop(mime, target))
        return;
    ClipDrag clips;
    if (readClipDrag(mime, clips)) {
        // Moving clips may redraw the tree's nodes (the Trash's state); the
        // user's expanded nodes stay as they were.
        syncExpansionFromView();
        // Their rows, found while the clips are still in the listed category.
        std::vector<int> rows;
        if (m_clips.categoryId() == clips.sourceCategoryId) {
            const std::vector<qint64> ids(clips.clipIds.begin(), clips.clipIds.end());
            for (int row : m_clips.rowsOfClips(ids))
                if (row >= 0)
                    rows.push_back(row);
        }
        try {
            moveClipsToCategory(m_store, clips.clipIds, target->id);
        } catch (const SqlError& e) {
            reportError(e.text());
            applyExpansionToView();
            return;
        }
        applyExpansionToView();
        if (m_clips.categoryId() == clips.sourceCategoryId) {
            m_removing = true;
            m_clips.removeRowsAt(rows);
            m_removing = false;
        }
        m_shownClipId = -1;
        emit clipSelected(0);
        writeCount();
        return;
    }
    CategoryNode* dragged = m_tree->selectedNode();
    BusyCursor busy;
    emit statusText(1, QStringLiteral("Moving Category ...."));
    try {
        syncExpansionFromView();
        moveCategory(m_store, m_categories, dragged, target);
        m_tree->expand(m_categories.indexOf(target));
    } catch (const SqlError& e) {
        reportError(e.text());
    }
    emit statusText(1, QString());
    updateCategoryCommands();
}

// ----------------------------------------------------------------- clip list

void BrowsePanes::loadClipList(qint64 categoryId)
{
    // Rows of a burst still waiting are read with the rest.
    m_newRows.clear();
    m_rowFlush.stop();
    m_burstSettled.stop();
    m_burstSelectionTouched = false;
    m_clips.load(m_store, categoryId, m_hotkeyOnly && m_hotkeyOnly->isChecked());
    m_shownCategory = categoryId;
    m_shownClipId = -1;
    m_list->header()->setSortIndicatorShown(false);
    m_list->setColumnHidden(ClipListModel::IdCol, true);
    m_listName = m_store.scalar(QStringLiteral("SELECT CATNAME FROM CATEGORIES WHERE ROWID=?"), {categoryId})
                     .toString();
    writeCount();
    updateClipCommands();
}

void BrowsePanes::reloadClipList()
{
    if (m_shownCategory) {
        loadClipList(*m_shownCategory);
        return;
    }
    // Search hits on show: the category selected in the tree is listed again,
    // as selecting it would; with none selected, the root's clips.
    if (CategoryNode* node = m_tree->selectedNode())
        showCategory(node);
    else
        loadClipList(0);
}

void BrowsePanes::showSearchResults(const QList<ClipRecord>& hits)
{
    m_list->setUpdatesEnabled(false);
    m_clips.loadSearchResults(hits);
    // No category on display: any selection in the tree, the same one too,
    // lists a category again.
    m_shownCategory.reset();
    m_shownClipId = -1;
    m_list->header()->setSortIndicatorShown(false);
    m_list->setColumnHidden(ClipListModel::IdCol, true);
    m_list->setUpdatesEnabled(true);
    updateClipCommands();
}

void BrowsePanes::writeCount()
{
    emit statusText(2, clipCountText(m_listName, m_clips.rowCount()));
}

void BrowsePanes::onClipSelectionChanged()
{
    if (m_removing || m_suppress)
        return;
    if (m_burstSettled.isActive() && !m_selectingNewest)
        m_burstSelectionTouched = true;
    updateClipCommands();
    const int first = m_list->firstSelectedRow();
    const qint64 id = first >= 0 ? m_clips.clipIdAt(first) : 0;
    if (id == m_shownClipId)
        return;
    m_shownClipId = id;
    emit clipSelected(id);
    // A press on the row's link opens it on release; do not open it twice.
    if (first >= 0 && m_urlOnSelect->isChecked() && !m_list->linkPressPending()) {
        const QString address = launchableLink(m_clips.rowAt(first).url);
        if (!address.isEmpty())
            emit launchUrl(address);
    }
}

void BrowsePanes::onLinkClicked(int row)
{
    if (row < 0 || row >= m_clips.rowCount())
        return;
    const QString address = launchableLink(m_clips.rowAt(row).url);
    if (address.isEmpty()) {
        emit statusText(0, QStringLiteral("Only web, FTP and e-mail addresses can be opened."));
        return;
    }
    emit launchUrl(address);
}

void BrowsePanes::updateClipCommands()
{
    const bool any = m_list->firstSelectedRow() >= 0;
    m_deleteClip->setEnabled(any);
    m_selectAll->setEnabled(m_clips.rowCount() > 0);
}

void BrowsePanes::updateEmptyTrash(bool hasClips)
{
    m_emptyTrash->setEnabled(hasClips);
}

qint64 BrowsePanes::selectedClipId() const
{
    const int first = m_list->firstSelectedRow();
    return first >= 0 ? m_clips.clipIdAt(first) : 0;
}

QList<qint64> BrowsePanes::selectedClipIds() const
{
    QList<qint64> ids;
    for (int row : m_list->selectedRowNumbers())
        ids.append(m_clips.clipIdAt(row));
    return ids;
}

void BrowsePanes::onHeaderClicked(int section)
{
    const int key = section <= 5 ? section : 6;
    if (key == m_sortKey)
        m_sortDescending = !m_sortDescending;
    m_sortKey = key;
    {
        BusyCursor busy;
        m_clips.sortByKey(m_sortKey, m_sortDescending);
    }
    m_list->header()->setSortIndicatorShown(true);
    m_list->header()->setSortIndicator(section, m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    m_list->setColumnHidden(ClipListModel::IdCol, true);
    m_shownClipId = -1;
    onClipSelectionChanged();
}

void BrowsePanes::activateClip()
{
    const qint64 id = selectedClipId();
    if (id == 0)
        return;
    if (m_prefs.dblClick == 1)
        emit openProperties(id);
    else if (m_prefs.dblClick == 2)
        emit copyClip(id);
}

void BrowsePanes::deleteSelectedClips()
{
    const QList<int> rows = m_list->selectedRowNumbers();
    if (rows.isEmpty())
        return;
    const int first = rows.first();
    QList<qint64> ids;
    std::vector<int> rowVec;
    for (int row : rows) {
        ids.append(m_clips.clipIdAt(row));
        rowVec.push_back(row);
    }
    const bool inTrash = m_session.trashCategoryId != 0 && m_clips.categoryId() == m_session.trashCategoryId;
    try {
        BusyCursor busy;
        if (inTrash)
            deleteClipsForGood(m_store, ids);
        else
            moveClipsToCategory(m_store, ids, m_session.trashCategoryId);
    } catch (const SqlError& e) {
        reportError(e.text());
        return;
    }
    if (!inTrash)
        updateEmptyTrash(true);

    m_removing = true;
    m_clips.removeRowsAt(rowVec);
    m_removing = false;
    m_session.lastClipboardText.clear();
    m_shownClipId = -1;
    emit clipSelected(0);
    writeCount();
    if (inTrash && m_clips.rowCount() == 0)
        updateEmptyTrash(false);
    if (m_clips.rowCount() > 0) {
        m_list->selectSingleRow(first < m_clips.rowCount() ? first : 0);
        m_list->setFocus();
    }
    updateClipCommands();
}

void BrowsePanes::emptyTrash()
{
    if (m_session.trashCategoryId == 0)
        return;
    const MsgResult r = m_prompter.message(
        MsgIcon::Question, kTitle,
        QStringLiteral("Are you sure you want to permanently remove all items from the trash."),
        MsgButtons::YesNo);
    if (r != MsgResult::Yes)
        return;
    try {
        BusyCursor busy;
        cb::emptyTrash(m_store, m_session.trashCategoryId);
    } catch (const SqlError& e) {
        reportError(e.text());
        return;
    }
    if (m_clips.categoryId() == m_session.trashCategoryId && m_shownCategory) {
        m_clips.clear();
        m_shownClipId = -1;
        emit clipSelected(0);
        writeCount();
    }
    updateEmptyTrash(false);
    updateClipCommands();
}

void BrowsePanes::selectAllClips()
{
    m_list->selectAll();
}

void BrowsePanes::clearClipSelection()
{
    m_list->clearSelection();
}

void BrowsePanes::setHotkeyItemsOnly(bool on)
{
    if (m_hotkeyOnly->isChecked() != on) {
        m_hotkeyOnly->setChecked(on); // comes back here through toggled
        return;
    }
    BusyCursor busy;
    reloadClipList();
    emit clipSelected(0);
}

void BrowsePanes::onClipAppended(qint64 clipId)
{
    // The row's size and the shown content change with every append.
    std::optional<ClipRecord> rec;
    try {
        rec = readClip(m_store, clipId);
    } catch (const std::exception&) {
        return;
    }
    if (!rec)
        return;
    // A clip of a burst may still wait for its row.
    for (ClipRecord& waiting : m_newRows)
        if (waiting.rowId == clipId)
            waiting = *rec;
    if (m_clips.rowOfClip(clipId) < 0)
        return;
    m_clips.updateClip(*rec);
    if (selectedClipId() == clipId)
        emit clipSelected(clipId);
}

void BrowsePanes::onClipStored(const ClipRecord& record)
{
    if (!m_shownCategory || *m_shownCategory != record.catId)
        return;
    if (m_clips.hotkeyOnly() && record.hotkeyChars.isEmpty())
        return;
    // A clip close behind the last one is part of a burst.
    const bool burst = !m_newRows.isEmpty() || m_burstSettled.isActive()
                       || (m_lastNewClip.isValid() && m_lastNewClip.elapsed() < kBurstGapMs);
    m_lastNewClip.start();
    if (!burst) {
        m_clips.insertAtTop(record);
        m_burstSelectionTouched = false;
        showNewestClip();
        return;
    }
    m_newRows.append(record);
    m_burstSettled.start();
    // Rows wait for the rest of what capture has already read; the last of
    // it brings them all in at once.
    if (m_moreClipsComing && m_moreClipsComing()) {
        if (!m_rowFlush.isActive())
            m_rowFlush.start();
    } else {
        flushNewRows();
    }
}

void BrowsePanes::flushNewRows()
{
    m_rowFlush.stop();
    m_clips.insertAtTop(std::exchange(m_newRows, {}));
}

void BrowsePanes::showNewestClip()
{
    flushNewRows();
    m_burstSettled.stop();
    // A selection the user made during the burst stays.
    if (std::exchange(m_burstSelectionTouched, false))
        return;
    m_selectingNewest = true;
    m_list->clearSelection();
    m_shownClipId = -1;
    m_list->selectSingleRow(0);
    m_selectingNewest = false;
    updateClipCommands();
}

} // namespace cb
