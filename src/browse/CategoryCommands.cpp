#include "browse/CategoryCommands.h"

#include "browse/CategoryTreeState.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/SessionState.h"
#include "store/SettingsTable.h"

#include <utility>
#include <vector>

namespace cb {

CategoryNode* createCategory(ClipStore& store, CategoryModel& model, CategoryNode* parent,
                             const QString& name)
{
    if (!parent)
        parent = model.rootNode();
    if (!parent)
        return nullptr;
    store.exec(QStringLiteral("INSERT INTO CATEGORIES (PARENTID, CATNAME, PURGEOPTS) VALUES(?,?,?)"),
               {parent->id, name, QStringLiteral("N00000")});
    const qint64 id = store.lastInsertRowId();
    CategoryNode* node = model.appendChild(parent, makeCategoryNode(id, parent->id, name));
    saveTreeState(store, model);
    return node;
}

void renameCategory(ClipStore& store, CategoryModel& model, CategoryNode* node, const QString& name)
{
    if (!node)
        return;
    model.setName(node, name);
    if (store.scalar(QStringLiteral("SELECT ROWID FROM CATEGORIES WHERE ROWID=?"), {node->id}).isValid())
        store.exec(QStringLiteral("UPDATE CATEGORIES SET CATNAME=? WHERE ROWID=?"), {name, node->id});
    saveTreeState(store, model);
}

DeleteRefusal deleteRefusal(const CategoryNode* node, const SessionState& session)
{
    if (!node)
        return DeleteRefusal::NothingSelected;
    if (node->id == 0 || !node->parent)
        return DeleteRefusal::Root;
    if (node->id == session.defaultCategoryId)
        return DeleteRefusal::Default;
    if (node->id == session.trashCategoryId)
        return DeleteRefusal::Trash;
    for (const auto& [id, refusal] : {std::pair{session.defaultCategoryId, DeleteRefusal::HoldsDefault},
                                      std::pair{session.trashCategoryId, DeleteRefusal::HoldsTrash}}) {
        if (id == 0)
            continue;
        std::vector<const CategoryNode*> stack{node};
        while (!stack.empty()) {
            const CategoryNode* n = stack.back();
            stack.pop_back();
            if (n != node && n->id == id)
                return refusal;
            for (const auto& c : n->children)
                stack.push_back(c.get());
        }
    }
    return DeleteRefusal::None;
}

qint64 clipCountInCategory(const ClipStore& store, qint64 categoryId)
{
    return store.scalar(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA WHERE CatID=?"), {categoryId})
        .toLongLong();
}

void deleteCategory(ClipStore& store, CategoryModel& model, CategoryNode* node)
{
    if (!node || !node->parent)
        return;
    // A clip row and its content go together, never one without the other.
    deleteClipsInCategory(store, node->id);
    model.removeNode(node);
    saveTreeState(store, model);
}

void setDefaultCategory(ClipStore& store, CategoryModel& model, SessionState& session,
                        CategoryNode* node)
{
    if (!node)
        return;
    writeSetting(store, QStringLiteral("DefCat40"), QString::number(node->id));
    const qint64 previous = session.defaultCategoryId;
    session.defaultCategoryId = node->id;
    if (previous != node->id) {
        if (CategoryNode* old = model.findById(previous); old && old->role == CategoryRole::Default)
            model.setRole(old, CategoryRole::Normal);
    }
    model.setRole(node, CategoryRole::Default);
}

bool canDropCategory(const CategoryNode* dragged, const CategoryNode* target, qint64 trashId,
                     qint64 defaultId)
{
    if (!dragged || !target || !dragged->parent)
        return false;
    if (dragged->role == CategoryRole::Trash || (trashId != 0 && dragged->id == trashId))
        return false;
    if (defaultId != 0 && dragged->id == defaultId && target->parent)
        return false;
    if (target == dragged || target == dragged->parent)
        return false;
    if ((trashId != 0 && target->id == trashId && target->parent && !target->parent->parent)
        || target->role == CategoryRole::Trash)
        return false;
    return !CategoryModel::isDescendantOf(target, dragged);
}

bool canDropClips(const CategoryNode* target, qint64 sourceCategoryId)
{
    return target && target->parent && target->id != 0 && target->id != sourceCategoryId;
}

bool moveCategory(ClipStore& store, CategoryModel& model, CategoryNode* node, CategoryNode* target)
{
    if (!node || !target || !node->parent || target == node || CategoryModel::isDescendantOf(target, node))
        return false;
    store.exec(QStringLiteral("UPDATE CATEGORIES SET ParentID=? WHERE ROWID=?"), {target->id, node->id});
    if (!model.moveNode(node, target))
        return false;
    saveTreeState(store, model);
    return true;
}

CategoryCommandState categoryCommandState(const CategoryModel& model, const CategoryNode* selected,
                                          const SessionState& session)
{
    CategoryCommandState s;
    if (!selected || !selected->parent)
        return s; // nothing, or the root
    if (selected->id == session.trashCategoryId) {
        s.propertiesUnchanged = true;
        return s;
    }
    s.setDefault = true;
    s.rename = true;
    s.properties = true;
    s.remove = model.nodeCount() >= 3;
    s.setDefaultChecked = selected->id == session.defaultCategoryId;
    return s;
}

} // namespace cb
