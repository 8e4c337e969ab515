#include "browse/CategoryModel.h"

#include "browse/BrowseMime.h"

#include <algorithm>

namespace cb {

CategoryNode* CategoryNode::addChild(std::unique_ptr<CategoryNode> child)
{
    child->parent = this;
    children.push_back(std::move(child));
    return children.back().get();
}

int CategoryNode::row() const
{
    if (!parent)
        return 0;
    const auto& sib = parent->children;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this)
            return int(i);
    return 0;
}

std::unique_ptr<CategoryNode> makeCategoryNode(qint64 id, qint64 parentId, const QString& name,
                                               CategoryRole role)
{
    auto n = std::make_unique<CategoryNode>();
    n->id = id;
    n->parentId = parentId;
    n->name = name;
    n->role = role;
    return n;
}

std::unique_ptr<CategoryNode> makeRootNode()
{
    return makeCategoryNode(0, 0, QStringLiteral("Cuttlebox"), CategoryRole::Root);
}

std::unique_ptr<CategoryNode> cloneCategoryNode(const CategoryNode& node)
{
    auto copy = makeCategoryNode(node.id, node.parentId, node.name, node.role);
    copy->expanded = node.expanded;
    for (const auto& c : node.children)
        copy->addChild(cloneCategoryNode(*c));
    return copy;
}

CategoryModel::CategoryModel(QObject* parent) : QAbstractItemModel(parent) {}
CategoryModel::~CategoryModel() = default;

void CategoryModel::resetTree(std::unique_ptr<CategoryNode> root)
{
    beginResetModel();
    m_root = std::move(root);
    if (m_root)
        m_root->parent = nullptr;
    endResetModel();
}

namespace {

template <typename F>
bool walk(CategoryNode* node, F&& f)
{
    // Iterative pre-order walk: a deep tree cannot exhaust the stack.
    std::vector<CategoryNode*> stack{node};
    while (!stack.empty()) {
        CategoryNode* n = stack.back();
        stack.pop_back();
        if (f(n))
            return true;
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
            stack.push_back(it->get());
    }
    return false;
}

} // namespace

int CategoryModel::nodeCount() const
{
    if (!m_root)
        return 0;
    int count = 0;
    walk(m_root.get(), [&](CategoryNode*) { ++count; return false; });
    return count;
}

CategoryNode* CategoryModel::findById(qint64 id) const
{
    if (!m_root)
        return nullptr;
    CategoryNode* found = nullptr;
    walk(m_root.get(), [&](CategoryNode* n) {
        if (n->id == id) {
            found = n;
            return true;
        }
        return false;
    });
    return found;
}

CategoryNode* CategoryModel::nodeAt(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    return static_cast<CategoryNode*>(index.internalPointer());
}

QModelIndex CategoryModel::indexOf(const CategoryNode* node) const
{
    if (!node)
        return {};
    return createIndex(node->row(), 0, const_cast<CategoryNode*>(node));
}

CategoryNode* CategoryModel::appendChild(CategoryNode* parent, std::unique_ptr<CategoryNode> child)
{
    const int row = int(parent->children.size());
    beginInsertRows(indexOf(parent), row, row);
    CategoryNode* added = parent->addChild(std::move(child));
    endInsertRows();
    return added;
}

void CategoryModel::removeNode(CategoryNode* node)
{
    if (!node || !node->parent)
        return;
    CategoryNode* parent = node->parent;
    const int row = node->row();
    beginRemoveRows(indexOf(parent), row, row);
    parent->children.erase(parent->children.begin() + row);
    endRemoveRows();
}

bool CategoryModel::isDescendantOf(const CategoryNode* node, const CategoryNode* ancestor)
{
    for (const CategoryNode* p = node ? node->parent : nullptr; p; p = p->parent)
        if (p == ancestor)
            return true;
    return false;
}

bool CategoryModel::moveNode(CategoryNode* node, CategoryNode* newParent)
{
    if (!node || !node->parent || !newParent || node == newParent || isDescendantOf(newParent, node))
        return false;
    CategoryNode* oldParent = node->parent;
    const int from = node->row();
    int to = int(newParent->children.size());
    if (!beginMoveRows(indexOf(oldParent), from, from, indexOf(newParent), to))
        return false;
    std::unique_ptr<CategoryNode> owned = std::move(oldParent->children[size_t(from)]);
    oldParent->children.erase(oldParent->children.begin() + from);
    owned->parentId = newParent->id;
    newParent->addChild(std::move(owned));
    endMoveRows();
    return true;
}

void CategoryModel::setName(CategoryNode* node, const QString& name)
{
    if (!node)
        return;
    node->name = name;
    const QModelIndex idx = indexOf(node);
    emit dataChanged(idx, idx, {Qt::DisplayRole, Qt::ToolTipRole});
}

void CategoryModel::setRole(CategoryNode* node, CategoryRole role)
{
    if (!node || node->role == role)
        return;
    node->role = role;
    const QModelIndex idx = indexOf(node);
    emit dataChanged(idx, idx, {Qt::DecorationRole});
}

void CategoryModel::applyRoles(qint64 defaultId, qint64 trashId)
{
    if (!m_root)
        return;
    walk(m_root.get(), [&](CategoryNode* n) {
        CategoryRole role = CategoryRole::Normal;
        if (n == m_root.get())
            role = CategoryRole::Root;
        else if (trashId != 0 && n->id == trashId)
            role = CategoryRole::Trash;
        else if (defaultId != 0 && n->id == defaultId)
            role = CategoryRole::Default;
        setRole(n, role);
        return false;
    });
}

QModelIndex CategoryModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid()) {
        if (m_root && row == 0)
            return createIndex(0, 0, m_root.get());
        return {};
    }
    CategoryNode* p = nodeAt(parent);
    if (!p || row >= int(p->children.size()))
        return {};
    return createIndex(row, 0, p->children[size_t(row)].get());
}

QModelIndex CategoryModel::parent(const QModelIndex& child) const
{
    CategoryNode* n = nodeAt(child);
    if (!n || !n->parent)
        return {};
    return indexOf(n->parent);
}

int CategoryModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return m_root ? 1 : 0;
    if (parent.column() != 0)
        return 0;
    CategoryNode* p = nodeAt(parent);
    return p ? int(p->children.size()) : 0;
}

int CategoryModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant CategoryModel::data(const QModelIndex& index, int role) const
{
    const CategoryNode* n = nodeAt(index);
    if (!n)
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        // A name with line breaks still shows on its one row.
        QString shown = n->name;
        shown.replace(QLatin1String("\r\n"), QLatin1String(" "));
        shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
        shown.replace(QLatin1Char('\r'), QLatin1Char(' '));
        return shown;
    }
    case Qt::EditRole:
        return n->name;
    case Qt::ToolTipRole:
        return n->name.size() > 38 ? QVariant(n->name.left(500)) : QVariant();
    case Qt::DecorationRole:
        return categoryIcon(n->role);
    case IdRole:
        return n->id;
    case ParentIdRole:
        return n->parentId;
    default:
        return {};
    }
}

QVariant CategoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QStringLiteral("Categories");
    return {};
}

Qt::ItemFlags CategoryModel::flags(const QModelIndex& index) const
{
    const CategoryNode* n = nodeAt(index);
    if (!n)
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    if (n->parent && n->role != CategoryRole::Trash)
        f |= Qt::ItemIsDragEnabled;
    return f;
}

QStringList CategoryModel::mimeTypes() const
{
    return {kClipIdsMime, kCategoryMime};
}

bool CategoryModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int,
                                    const QModelIndex&) const
{
    return data && (data->hasFormat(kClipIdsMime) || data->hasFormat(kCategoryMime));
}

} // namespace cb
