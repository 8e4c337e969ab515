#pragma once
// Category Properties in the Categories menu and the tree's pop-up, and the
// tray's Move Last Clip and Set Default Category pickers.
#include <QObject>

namespace cb {

struct AppContext;
class CategoryDialogs;
class TfrmMain;

// Null when the window has no category tree (no prompter).
CategoryDialogs* wireCategoryDialogs(AppContext& ctx, TfrmMain& main, QObject* parent);

} // namespace cb
