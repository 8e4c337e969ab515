#pragma once
// The main window's category tree and clip list, with their commands.
//
// The main window places categoryTree() and clipList(), puts actions() into
// its menus and toolbar (each action's objectName is its command name:
// mnuCategory, mnuNewCat, mnuRename, mnuDelete, mnuDefault, Refresh1,
// popDetDel, mnuEmptyTrash, mnuSelectAll, mnuHotkeyOnly) and wires:
//   clipSelected(id)      the clip to show in the viewer (0: show nothing)
//   statusText(panel, t)  status bar panel 0..2; an empty text on panel 1
//                         means "put back what the panel showed before"
//   openProperties(id) / copyClip(id)  double-click or Enter, by DblClick
//   categoryAboutToChange()            save the clip editor first
//   launchUrl(address)    open a clip's http/https/ftp/mailto address (the
//                         viewer's launchUrl picks browser or desktop)
// Start-up: loadCategoryTree(), then (ExpandOnStart) categoryTree()->expandAll(),
// and selectDefaultCategory() once the window is shown; saveTreeState() on close.
#include "browse/CategoryModel.h"
#include "browse/ClipListModel.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QTreeView;
class QWidget;

namespace cb {

class ClipStore;
class ClipCreator;
class Prompter;
struct Preferences;
struct SessionState;
class CategoryTreeView;
class ClipListView;

class BrowsePanes : public QObject {
    Q_OBJECT
public:
    BrowsePanes(ClipStore& store, SessionState& session, const Preferences& prefs,
                ClipCreator& creator, Prompter& prompter, QWidget* parent);
    ~BrowsePanes() override;

    QTreeView* categoryTree() const;
    QTreeView* clipList() const;
    QList<QAction*> actions() const;
    QAction* action(const QString& objectName) const;
    QMenu* categoryPopup() const { return m_catPop; } // CatPop: others may add items
    QMenu* clipPopup() const { return m_detPop; }     // DetPop: others may add items

    // Loads (or rebuilds) the tree, lists category 0's clips, stores the
    // welcome clip on a first start and sets Empty Trash's state.
    void loadCategoryTree();
    // Selects the default category, then its first clip.
    void selectDefaultCategory();
    void saveTreeState();
    // Link colour, DisableURLs and DblClick after the Options dialog.
    void applyPreferences();
    // While set (search dialog, closing), selection changes do nothing.
    void setSuppressListEvents(bool on) { m_suppress = on; }
    // Reloads the list of the category on display (after clips moved away);
    // after a search, the list of the category selected in the tree.
    void reloadClipList();
    // Fills the list with search hits (row height 19, id column hidden); it
    // keeps them until a category is selected again, whichever it is.
    void showSearchResults(const QList<ClipRecord>& hits);
    bool showsSearchResults() const { return m_clips.showsSearchResults(); }

    qint64 selectedClipId() const;          // the first selected row's clip, 0 none
    QList<qint64> selectedClipIds() const;  // in row order
    std::optional<qint64> selectedCategoryId() const;
    QString currentCategoryName() const { return m_currentName; }
    CategoryModel* categoryModel() { return &m_categories; }
    ClipListModel* clipModel() { return &m_clips; }
    // The Hotkey column's display form (default: the stored text).
    void setHotkeyFormatter(std::function<QString(const QString&)> f);
    // Test seam: replaces the "Category Edit" dialog.
    // Whether capture holds more clips read and not yet stored: the rows of
    // a burst wait for them and go into the list together.
    void setMoreClipsComing(std::function<bool()> more) { m_moreClipsComing = std::move(more); }
    void setNameAsker(std::function<std::optional<QString>(const QString& initial)> asker);

public slots:
    void newCategory();
    void renameCategory();
    void deleteCategory();
    void setAsDefault();
    void refresh();
    void deleteSelectedClips();
    void emptyTrash();
    void selectAllClips();
    void setHotkeyItemsOnly(bool on);
    void clearClipSelection();

signals:
    void clipSelected(qint64 id);
    void statusText(int panel, const QString& text);
    void openProperties(qint64 id);
    void copyClip(qint64 id);
    void categoryAboutToChange();
    void launchUrl(const QString& address);

private:
    void createActions();
    void loadClipList(qint64 categoryId);
    void onCategorySelectionChanged();
    void showCategory(CategoryNode* node); // lists it, as its selection does
    void onClipSelectionChanged();
    void onClipStored(const ClipRecord& record);
    void onClipAppended(qint64 clipId);
    void flushNewRows();
    void showNewestClip();
    void onHeaderClicked(int section);
    void activateClip();
    void onLinkClicked(int row);
    bool canDrop(const QMimeData* mime, CategoryNode* target) const;
    void dropOnCategory(const QMimeData* mime, CategoryNode* target);
    void updateCategoryCommands();
    void updateClipCommands();
    void updateEmptyTrash(bool hasClips);
    void writeCount();
    void syncExpansionFromView();
    void applyExpansionToView();
    std::optional<QString> askName(const QString& initial);
    void reportError(const QString& text);

    ClipStore& m_store;
    SessionState& m_session;
    const Preferences& m_prefs;
    ClipCreator& m_creator;
    Prompter& m_prompter;

    CategoryModel m_categories;
    ClipListModel m_clips;
    CategoryTreeView* m_tree;
    ClipListView* m_list;
    QMenu* m_catPop;
    QMenu* m_detPop;
    QList<QAction*> m_actions;
    QAction* m_newCat = nullptr;
    QAction* m_newCatPop = nullptr;
    QAction* m_rename = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_default = nullptr;
    QAction* m_refresh = nullptr;
    QAction* m_deleteClip = nullptr;
    QAction* m_emptyTrash = nullptr;
    QAction* m_selectAll = nullptr;
    QAction* m_hotkeyOnly = nullptr;
    QAction* m_urlOnSelect = nullptr;

    std::function<std::optional<QString>(const QString&)> m_nameAsker;
    std::optional<qint64> m_shownCategory;  // the list's category, none before the first load
    QString m_listName;                     // the name in the count text
    QString m_currentName;                  // CurrentCategoryName
    qint64 m_shownClipId = -1;              // last clip announced to the viewer
    int m_sortKey = 0;
    bool m_sortDescending = false;
    bool m_suppress = false;
    bool m_dragInProgress = false;
    bool m_removing = false;
    bool m_loadingTree = false;

    // New clips of a burst: rows go in together, the newest is shown once
    // the burst has settled.
    QList<ClipRecord> m_newRows; // oldest first
    QElapsedTimer m_lastNewClip;
    QTimer m_rowFlush;
    QTimer m_burstSettled;
    bool m_burstSelectionTouched = false; // the user picked a row during the burst
    bool m_selectingNewest = false;
    std::function<bool()> m_moreClipsComing;
};

} // namespace cb
