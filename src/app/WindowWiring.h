#pragma once
// The main window's own behaviour around its panes: Full Pane View, the
// viewer's tab on a category change, the hint line after a menu closes.
#include <QObject>

namespace cb {

class FullPaneView;
class TfrmMain;

class WindowWiring : public QObject {
    Q_OBJECT
public:
    WindowWiring(TfrmMain& main, QObject* parent = nullptr);

    FullPaneView* fullPane() const { return m_fullPane; }

private:
    void wireFullPane();
    void wireCategoryChange();
    void wireMenuHints();

    TfrmMain& m_main;
    FullPaneView* m_fullPane = nullptr;
};

} // namespace cb
