#pragma once
// The tray's small category picker: "Move Last Clip to ..." files the clip
// selected in the main list, "Set Default Category" changes the default.
// It shows a copy of the main tree, fully expanded; a double-click chooses.
#include "browse/CategoryModel.h"

#include <QDialog>

class QTreeView;

namespace cb {

class TfrmMoveClip : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Move, SetDefault };

    TfrmMoveClip(Mode mode, const CategoryModel& mainTree, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    CategoryModel& model() { return m_model; }
    QTreeView* tree() const { return m_tree; }
    // The node the user chose; null before a choice.
    CategoryNode* chosen() const { return m_chosen; }

    // The place for a window of this size with its bottom-right corner at the
    // pointer, moved inside the screen's available area.
    static QPoint placeAtPointer(const QPoint& pointer, const QSize& frame, const QRect& available);

    // Places the window with its bottom-right corner at the pointer inside
    // the area; placed again once the window manager has added its frame.
    void placeAt(const QPoint& pointer, const QRect& available);

    // Chooses the selected node and closes; nothing when no node is selected.
    void chooseSelected();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    Mode m_mode;
    CategoryModel m_model;
    QTreeView* m_tree;
    CategoryNode* m_chosen = nullptr;
    QPoint m_pointer;
    QRect m_area;
    QSize m_placedFrame;
    int m_replacements = 0;
};

} // namespace cb
