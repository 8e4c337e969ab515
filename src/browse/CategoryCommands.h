#pragma once
// The category commands on the database and the tree model, without widgets:
// the caller asks the questions and shows the refusals.
#include "browse/CategoryModel.h"

namespace cb {

class ClipStore;
struct SessionState;

// Names typed into the name dialog are limited to this many characters.
constexpr int kMaxCategoryName = 38;

// A new category as the last child of parent (PurgeOpts "N00000"); saves the
// tree. Throws SqlError (then nothing changed).
CategoryNode* createCategory(ClipStore& store, CategoryModel& model, CategoryNode* parent,
                             const QString& name);
// Renames the node and its row (when the row exists); saves the tree.
void renameCategory(ClipStore& store, CategoryModel& model, CategoryNode* node, const QString& name);

// Default, Trash: the node is that category; HoldsDefault, HoldsTrash: it is
// below the node, and would go with it.
enum class DeleteRefusal { None, NothingSelected, Root, Default, Trash, HoldsDefault, HoldsTrash };
DeleteRefusal deleteRefusal(const CategoryNode* node, const SessionState& session);
// Number of clips filed under the category itself.
qint64 clipCountInCategory(const ClipStore& store, qint64 categoryId);
// Deletes the category's own clips with their content (one transaction),
// removes the node with its sub-category nodes and saves the tree. The
// CATEGORIES rows stay, and so do the sub-categories' clips.
void deleteCategory(ClipStore& store, CategoryModel& model, CategoryNode* node);

// Makes the node the default: DefCat40, the session and the icons.
void setDefaultCategory(ClipStore& store, CategoryModel& model, SessionState& session,
                        CategoryNode* node);

// A category dragged onto target: refused onto itself, the Trash, one of its
// own descendants or its current parent. The Trash and the default category
// stay directly under the root: the Trash never moves, the default moves
// only onto the root.
bool canDropCategory(const CategoryNode* dragged, const CategoryNode* target, qint64 trashId,
                     qint64 defaultId);
// Clips dragged onto target: refused onto the root and the category they
// are listed from.
bool canDropClips(const CategoryNode* target, qint64 sourceCategoryId);
// Moves the node (with its descendants) under target, updates its ParentID
// and saves the tree. The descendants' rows keep naming it as their parent.
bool moveCategory(ClipStore& store, CategoryModel& model, CategoryNode* node, CategoryNode* target);

struct CategoryCommandState {
    bool setDefault = false;
    bool setDefaultChecked = false;
    bool rename = false;
    bool remove = false;
    bool properties = false;
    bool propertiesUnchanged = false; // the Trash: leave as it is
};
CategoryCommandState categoryCommandState(const CategoryModel& model, const CategoryNode* selected,
                                          const SessionState& session);

} // namespace cb
