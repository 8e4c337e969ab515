#include "browse/CategoryTreeBuilder.h"

#include "browse/CategoryTreeState.h"
#include "store/ClipStore.h"
#include "store/SessionState.h"
#include "store/SettingsTable.h"

#include <QHash>

namespace cb {

namespace {

const QString kDefCat = QStringLiteral("DefCat40");
const QString kTrashCat = QStringLiteral("TrashCat40");

qint64 idSetting(const ClipStore& store, const QString& key)
{
    bool ok = false;
    const qint64 id = readSetting(store, key).trimmed().toLongLong(&ok);
    return ok && id > 0 ? id : 0;
}

qint64 insertCategory(ClipStore& store, qint64 parentId, const QString& name)
{
    store.exec(QStringLiteral("INSERT INTO CATEGORIES (PARENTID, CATNAME, PURGEOPTS) VALUES(?,?,?)"),
               {parentId, name, QStringLiteral("N00000")});
    return store.lastInsertRowId();
}

// The saved tree may have lost the Trash or the default category with a
// parent deleted by an earlier version, or hold the Trash below another
// category: new and deleted clips would go where no node shows them. Puts
// them back directly under the root, the Trash last. True when it changed
// the tree.
bool restoreSpecialCategories(ClipStore& store, const SessionState& session, CategoryModel& model)
{
    CategoryNode* root = model.rootNode();
    if (!root)
        return false;
    bool changed = false;
    if (session.defaultCategoryId != 0 && session.defaultCategoryId != session.trashCategoryId
        && !model.findById(session.defaultCategoryId)) {
        const QString name = store.scalar(QStringLiteral("SELECT CatName FROM CATEGORIES WHERE ROWID=?"),
                                          {session.defaultCategoryId})
                                 .toString();
        model.appendChild(root, makeCategoryNode(session.defaultCategoryId, 0, name, CategoryRole::Default));
        store.exec(QStringLiteral("UPDATE CATEGORIES SET ParentID=0 WHERE ROWID=?"), {session.defaultCategoryId});
        changed = true;
    }
    if (session.trashCategoryId != 0) {
        CategoryNode* trash = model.findById(session.trashCategoryId);
        if (!trash) {
            model.appendChild(root, makeCategoryNode(session.trashCategoryId, 0, QStringLiteral("Trash"),
                                                     CategoryRole::Trash));
            changed = true;
        } else if (trash->parent != root || changed) {
            changed = model.moveNode(trash, root) || changed;
        }
        if (changed)
            store.exec(QStringLiteral("UPDATE CATEGORIES SET ParentID=0 WHERE ROWID=?"), {session.trashCategoryId});
    }
    return changed;
}

} // namespace

void rebuildCategoryTree(ClipStore& store, SessionState& session, CategoryModel& model)
{
    auto root = makeRootNode();

    const QVariant trashRow = store.scalar(
        QStringLiteral("SELECT ROWID FROM Categories WHERE ParentId=0 AND CATNAME=?"),
        {QStringLiteral("Trash")});
    if (session.trashCategoryId == 0) {
        if (trashRow.isValid()) {
            // A Trash row without its setting (e.g. settings lost): adopt it.
            session.trashCategoryId = trashRow.toLongLong();
        } else {
            session.trashCategoryId = insertCategory(store, 0, QStringLiteral("Trash"));
        }
        writeSetting(store, kTrashCat, QString::number(session.trashCategoryId));
    }

    const qint64 rows = store.scalar(QStringLiteral("SELECT COUNT(*) FROM Categories")).toLongLong();
    if (rows < 2) {
        session.defaultCategoryId = insertCategory(store, 0, QStringLiteral("Cuttlebox"));
        writeSetting(store, kDefCat, QString::number(session.defaultCategoryId));
    }

    // A parent is found only among nodes already added, so a row naming
    // itself, a later row or a loop as its parent lands under the root.
    QHash<qint64, CategoryNode*> byId;
    byId.insert(0, root.get());
    Query q = store.query(QStringLiteral("SELECT ROWID, ParentID, CatName FROM Categories ORDER BY ROWID"));
    while (q.next()) {
        const qint64 id = q.int64(0);
        if (id == session.trashCategoryId)
            continue;
        const qint64 parentId = q.int64(1);
        CategoryNode* parent = byId.value(parentId, root.get());
        CategoryRole role = CategoryRole::Normal;
        if (session.defaultCategoryId == 0) {
            session.defaultCategoryId = id;
            writeSetting(store, kDefCat, QString::number(id));
        }
        if (id == session.defaultCategoryId)
            role = CategoryRole::Default;
        CategoryNode* node = parent->addChild(makeCategoryNode(id, parentId, q.text(2), role));
        if (!byId.contains(id))
            byId.insert(id, node);
    }
    q.finish();
    root->addChild(makeCategoryNode(session.trashCategoryId, 0, QStringLiteral("Trash"),
                                    CategoryRole::Trash));

    model.resetTree(std::move(root));
    saveTreeState(store, model);
}

TreeLoadResult buildCategoryTree(ClipStore& store, SessionState& session, CategoryModel& model)
{
    TreeLoadResult result;
    session.defaultCategoryId = idSetting(store, kDefCat);
    session.trashCategoryId = idSetting(store, kTrashCat);

    if (session.defaultCategoryId != 0) {
        const QVariant row = store.scalar(QStringLiteral("SELECT ROWID FROM Categories WHERE ROWID=?"),
                                          {session.defaultCategoryId});
        // The Trash can never be the default: new clips would land in it.
        if (!row.isValid() || session.defaultCategoryId == session.trashCategoryId)
            session.defaultCategoryId = 0;
    }

    if (session.defaultCategoryId == 0) {
        store.exec(QStringLiteral("DELETE FROM CATS"));
        result.welcomeDue = true;
    }

    model.resetTree(nullptr);
    if (!result.welcomeDue && loadTreeState(store, model) && session.trashCategoryId == 0) {
        // The saved tree knows its Trash even when the setting was lost.
        for (const auto& child : model.rootNode()->children) {
            if (child->role == CategoryRole::Trash && child->id > 0) {
                session.trashCategoryId = child->id;
                writeSetting(store, kTrashCat, QString::number(child->id));
                break;
            }
        }
    }
    if (model.isEmpty()) {
        rebuildCategoryTree(store, session, model);
        result.rebuilt = true;
    } else if (restoreSpecialCategories(store, session, model)) {
        saveTreeState(store, model);
    }
    model.applyRoles(session.defaultCategoryId, session.trashCategoryId);
    return result;
}

} // namespace cb
