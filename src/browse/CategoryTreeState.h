#pragma once
// The saved shape of the category tree (CATS, one row): our own versioned
// binary form. A blob that cannot be decoded gives no tree, which makes the
// caller rebuild the tree from the CATEGORIES rows.
#include "browse/CategoryModel.h"

#include <QByteArray>
#include <memory>

namespace cb {

class ClipStore;

// Magic "CBCT", format version, node count, then the nodes in tree order,
// each with id, parent id, name, role, expanded state and child count.
QByteArray encodeCategoryTree(const CategoryNode& root);
// nullptr when the bytes are not a complete, well-formed tree of ours.
std::unique_ptr<CategoryNode> decodeCategoryTree(const QByteArray& bytes);

// Replaces the CATS row with the model's tree. Throws SqlError.
void saveTreeState(ClipStore& store, const CategoryModel& model);
// Reads the CATS row into the model. No row, or an undecodable one, leaves
// the model empty; returns whether a tree was loaded.
bool loadTreeState(const ClipStore& store, CategoryModel& model);
// A picker's copy of the tree (and back): a deep copy through the saved form.
void copyCategoryTree(const CategoryModel& from, CategoryModel& to);

} // namespace cb
