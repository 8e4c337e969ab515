#pragma once
// The three panes of the main window: the category tree (left), the clip
// list (upper right) and the viewer (lower right). Each comes from a small
// factory so the browse and viewer parts plug their widgets in here.
#include <QWidget>
#include <functional>

namespace cb {

struct AppContext;
struct Preferences;
class BrowsePanes;
class ClipViewer;

struct MainPanes {
    QWidget* tree = nullptr;     // etCategories
    QWidget* clipList = nullptr; // lstDetails
    QWidget* viewer = nullptr;   // tc1
    BrowsePanes* browse = nullptr;    // tree and list with their commands
    ClipViewer* clipViewer = nullptr; // the viewer with its commands
    // Width of clip list column i (0..6), and setting it.
    std::function<int(int)> columnWidth;
    std::function<void(int, int)> setColumnWidth;
    // Fonts of the comments pane, the clip list and the tree.
    std::function<void(const Preferences&)> applyFonts;
};

// The real panes; a context without a prompter gets plain stand-ins.
MainPanes createMainPanes(AppContext& ctx, QWidget* parent);

} // namespace cb
