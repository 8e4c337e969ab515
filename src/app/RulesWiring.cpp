#include "app/RulesWiring.h"

#include "app/AppContext.h"
#include "app/CommandSet.h"
#include "app/TfrmMain.h"
#include "browse/BrowsePanes.h"
#include "browse/CategoryCommands.h"
#include "browse/CategoryNameDialog.h"
#include "capture/CaptureCycle.h"
#include "capture/ClipCreator.h"
#include "platform/Prompter.h"
#include "rules/FilterClips.h"
#include "rules/PasteWindowAction.h"
#include "rules/TfrmGetComments.h"
#include "rules/TfrmRules.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTreeView>

namespace cb {

namespace {

RuleCategoryNode copyNode(const CategoryNode& node)
{
    RuleCategoryNode out;
    out.id = node.id;
    out.parentId = node.parentId;
    out.name = node.name;
    out.icon = categoryIcon(node.role);
    for (const auto& child : node.children)
        out.children.append(copyNode(*child));
    return out;
}

} // namespace

RulesWiring::RulesWiring(AppContext& ctx, TfrmMain& main, QObject* parent)
    : QObject(parent), m_ctx(ctx), m_main(main)
{
    CommandSet& commands = m_main.commands();
    if (QAction* on = commands.action(QStringLiteral("mnuRulesOn"))) {
        // Checked at every start; the switch is not saved.
        on->setEnabled(true);
        on->setChecked(true);
        m_ctx.session.rulesEnabled = true;
        connect(on, &QAction::toggled, this, [this](bool checked) { m_ctx.session.rulesEnabled = checked; });
    }
    if (QAction* rules = commands.action(QStringLiteral("Filters1"))) {
        rules->setEnabled(m_ctx.prompter != nullptr);
        connect(rules, &QAction::triggered, this, &RulesWiring::openRules);
    }
    if (QAction* filter = commands.action(QStringLiteral("mnuProcessRules"))) {
        filter->setEnabled(false);
        connect(filter, &QAction::triggered, this, &RulesWiring::filterSelectedClips);
        if (BrowsePanes* browse = m_main.panes().browse) {
            QTreeView* list = browse->clipList();
            connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                    &RulesWiring::updateFilterCommand);
            connect(list->model(), &QAbstractItemModel::modelReset, this, &RulesWiring::updateFilterCommand);
            connect(list->model(), &QAbstractItemModel::rowsRemoved, this, &RulesWiring::updateFilterCommand);
        }
    }
    if (m_ctx.prompter) {
        m_ctx.clipCreator().setCommentsPrompt(
            [this] { return TfrmGetComments::ask(m_ctx.desktop.get(), &m_main); });
    }
    if (m_ctx.desktop)
        m_paste = std::make_unique<PasteWindowAction>(*m_ctx.desktop, &m_ctx.store);
}

RulesWiring::~RulesWiring()
{
    // The clip creator outlives this wiring.
    if (m_ctx.creator)
        m_ctx.creator->setCommentsPrompt({});
}

void RulesWiring::attachCapture(CaptureCycle& capture)
{
    connect(&capture, &CaptureCycle::pasteWindowRequested, this, [this](const QString& title) {
        if (m_paste)
            m_paste->run(title);
    });
}

RuleCategoryHost RulesWiring::categoryHost()
{
    RuleCategoryHost host;
    BrowsePanes* browse = m_main.panes().browse;
    if (!browse || !m_ctx.prompter)
        return host;
    host.tree = [browse]() -> std::optional<RuleCategoryNode> {
        const CategoryNode* root = browse->categoryModel()->rootNode();
        if (!root)
            return std::nullopt;
        return copyNode(*root);
    };
    host.askName = [this](QWidget* parent) { return CategoryNameDialog::ask(*m_ctx.prompter, parent, QString()); };
    host.addCategory = [this, browse](qint64 parentId, const QString& name) -> qint64 {
        CategoryModel& model = *browse->categoryModel();
        CategoryNode* parent = model.findById(parentId);
        if (!parent)
            parent = model.rootNode();
        if (!parent)
            return 0;
        return createCategory(m_ctx.store, model, parent, name)->id;
    };
    host.newCategoryIcon = categoryIcon(CategoryRole::Normal);
    return host;
}

void RulesWiring::openRules()
{
    if (!m_ctx.prompter || !m_ctx.store.isOpen())
        return;
    TfrmRules rules(m_ctx.store, *m_ctx.prompter, categoryHost(), &m_main);
    rules.exec();
}

void RulesWiring::updateFilterCommand()
{
    QAction* filter = m_main.commands().action(QStringLiteral("mnuProcessRules"));
    BrowsePanes* browse = m_main.panes().browse;
    if (filter && browse)
        filter->setEnabled(browse->clipList()->selectionModel()->hasSelection());
}

void RulesWiring::filterSelectedClips()
{
    BrowsePanes* browse = m_main.panes().browse;
    if (!browse || !m_ctx.store.isOpen())
        return;
    QTreeView* list = browse->clipList();
    QItemSelectionModel* selection = list->selectionModel();
    ClipListModel* model = browse->clipModel();
    const QModelIndexList selected = selection->selectedRows();
    if (selected.isEmpty())
        return;
    int i = model->rowCount();
    for (const QModelIndex& index : selected)
        i = qMin(i, index.row());
    const qint64 displayed = model->categoryId();
    while (i < model->rowCount()) {
        if (!selection->isRowSelected(i, QModelIndex())) {
            ++i;
            continue;
        }
        const ClipListRow row = model->rowAt(i);
        const qint64 target =
            filterTarget(m_ctx.store, {row.id, row.name, row.window, row.type, row.url}, m_ctx.session, displayed);
        if (target == 0) {
            ++i;
            continue;
        }
        try {
            moveClipToCategory(m_ctx.store, row.id, target);
        } catch (const SqlError& e) {
            if (m_ctx.prompter)
                m_ctx.prompter->error(e.text());
            return;
        }
        selection->select(model->index(i, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        model->removeRowsAt({i});
        QApplication::processEvents();
        if (QLabel* panel = m_main.statusPanel(2))
            panel->setText(browse->currentCategoryName() + QStringLiteral(" - ") +
                           QString::number(model->rowCount()) + QStringLiteral(" items     "));
    }
}

} // namespace cb
