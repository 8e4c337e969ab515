#pragma once
// What the rule editor needs of the main window's category tree, without
// knowing the tree's classes: a copy to choose from, the name dialog, and a
// way to add a category that the main tree shows at once.
#include <QIcon>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace cb {

struct RuleCategoryNode {
    qint64 id = 0;
    qint64 parentId = 0;
    QString name;
    QIcon icon;
    QList<RuleCategoryNode> children;
};

struct RuleCategoryHost {
    // The main window's tree from its root, in insertion order.
    std::function<std::optional<RuleCategoryNode>()> tree;
    // The category name dialog: the entered name, or nullopt when cancelled.
    std::function<std::optional<QString>(QWidget* parent)> askName;
    // Writes a new category (never purged) under parentId, adds it to the
    // main tree and saves the tree; returns its id. Throws SqlError.
    std::function<qint64(qint64 parentId, const QString& name)> addCategory;
    // Icon of a new category's node.
    QIcon newCategoryIcon;
};

} // namespace cb
