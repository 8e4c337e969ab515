#pragma once
// The category dialogs around the tree: Category Properties (Categories menu
// and the tree's pop-up) and the tray's pickers, Move Last Clip and Set
// Default Category. Actions are named after their commands: mnuCatProps,
// MoveClip1, mnuDefCat.
#include "browse/TfrmMoveClip.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <functional>

class QAction;

namespace cb {

class BrowsePanes;
class ClipStore;
class Prompter;
class TfrmCatProps;
struct SessionState;

class CategoryDialogs : public QObject {
    Q_OBJECT
public:
    CategoryDialogs(BrowsePanes& browse, ClipStore& store, SessionState& session, Prompter& prompter,
                    QObject* parent = nullptr);

    QList<QAction*> actions() const { return m_actions; }
    QAction* catPropsAction() const { return m_catProps; }

    // Where the pointer is and the screen's available area (defaults: the
    // cursor and the screen under it).
    std::function<QPoint()> pointer;
    std::function<QRect()> workArea;
    // Test seams: run a dialog instead of exec().
    std::function<int(TfrmMoveClip&)> runPicker;
    std::function<int(TfrmCatProps&)> runCatProps;

    bool pickerOpen() const { return !m_picker.isNull(); }
    TfrmMoveClip* picker() const { return m_picker; }

public slots:
    void categoryProperties();
    void moveLastClip();
    void setDefaultCategory();
    // Availability of Category Properties from the tree's selection.
    void updateAvailability();

private:
    void openPicker(TfrmMoveClip::Mode mode);
    void applyChoice(TfrmMoveClip& picker);

    BrowsePanes& m_browse;
    ClipStore& m_store;
    SessionState& m_session;
    Prompter& m_prompter;
    QAction* m_catProps;
    QAction* m_moveClip;
    QAction* m_defCat;
    QList<QAction*> m_actions;
    QPointer<TfrmMoveClip> m_picker;
};

} // namespace cb
