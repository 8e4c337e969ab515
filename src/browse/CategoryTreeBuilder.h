#pragma once
// Loading the category tree at start and on Refresh: the default and Trash
// ids from the settings, the saved tree, or a rebuild from CATEGORIES.
#include "browse/CategoryModel.h"

namespace cb {

class ClipStore;
struct SessionState;

struct TreeLoadResult {
    bool rebuilt = false;      // built from the table (for whatever reason)
    bool welcomeDue = false;   // rebuilt because no default category existed
};

// Fills the model and the session's default and Trash ids; writes DefCat40,
// TrashCat40 and the CATS row where the build creates them. Throws SqlError.
TreeLoadResult buildCategoryTree(ClipStore& store, SessionState& session, CategoryModel& model);

// The rebuild alone: root, every CATEGORIES row except the Trash in ROWID
// order under the first node carrying its ParentID (else under the root),
// then the Trash last. Creates the Trash and a "Cuttlebox" default when
// missing. Throws SqlError.
void rebuildCategoryTree(ClipStore& store, SessionState& session, CategoryModel& model);

} // namespace cb
