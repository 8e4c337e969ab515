#pragma once
// The category tree as an item model: one root node ("Cuttlebox", id 0, no
// CATEGORIES row) and the categories below it, in the order they were added.
// The tree holds what the user sees; the CATEGORIES rows are its source only
// when it is rebuilt.
#include "browse/BrowseIcons.h"

#include <QAbstractItemModel>
#include <memory>
#include <vector>

namespace cb {

struct CategoryNode {
    qint64 id = 0;
    qint64 parentId = 0;     // the parent's id as the tree saw it when added/moved
    QString name;
    CategoryRole role = CategoryRole::Normal;
    bool expanded = false;
    CategoryNode* parent = nullptr;
    std::vector<std::unique_ptr<CategoryNode>> children;

    CategoryNode* addChild(std::unique_ptr<CategoryNode> child);
    int row() const;         // index among the parent's children, 0 for the root
};

std::unique_ptr<CategoryNode> makeCategoryNode(qint64 id, qint64 parentId, const QString& name,
                                               CategoryRole role = CategoryRole::Normal);
std::unique_ptr<CategoryNode> makeRootNode();
std::unique_ptr<CategoryNode> cloneCategoryNode(const CategoryNode& node);

class CategoryModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Roles { IdRole = Qt::UserRole + 1, ParentIdRole };

    explicit CategoryModel(QObject* parent = nullptr);
    ~CategoryModel() override;

    // Replaces every node (nullptr leaves the tree empty).
    void resetTree(std::unique_ptr<CategoryNode> root);
    bool isEmpty() const { return !m_root; }
    const CategoryNode* rootNode() const { return m_root.get(); }
    CategoryNode* rootNode() { return m_root.get(); }
    int nodeCount() const;

    // First node in tree order (from the root) with this id.
    CategoryNode* findById(qint64 id) const;
    CategoryNode* nodeAt(const QModelIndex& index) const;
    QModelIndex indexOf(const CategoryNode* node) const;

    CategoryNode* appendChild(CategoryNode* parent, std::unique_ptr<CategoryNode> child);
    // Removes the node with all its descendants (never the root).
    void removeNode(CategoryNode* node);
    // Makes node the last child of newParent; refuses cycles and the root.
    bool moveNode(CategoryNode* node, CategoryNode* newParent);
    void setName(CategoryNode* node, const QString& name);
    void setRole(CategoryNode* node, CategoryRole role);
    // Root, Trash and default icons from the two ids; every other node normal.
    void applyRoles(qint64 defaultId, qint64 trashId);

    static bool isDescendantOf(const CategoryNode* node, const CategoryNode* ancestor);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Drops are judged and done by the view's owner; these only let the view
    // draw its drop indicator for our payloads.
    QStringList mimeTypes() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

private:
    std::unique_ptr<CategoryNode> m_root;
};

} // namespace cb
