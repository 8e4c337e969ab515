#pragma once
// Full Pane View: the viewer takes the whole window; the category tree and
// the clip list (and the splitter handles beside them) go, and come back at
// the sizes they had.
#include <QList>
#include <QObject>

class QSplitter;
class QWidget;

namespace cb {

class FullPaneView : public QObject {
    Q_OBJECT
public:
    // splitter1: tree | right side; hsplit: list over viewer.
    FullPaneView(QSplitter* splitter1, QSplitter* hsplit, QWidget* tree, QWidget* list,
                 QObject* parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on);

private:
    QSplitter* m_splitter1;
    QSplitter* m_hsplit;
    QWidget* m_tree;
    QWidget* m_list;
    QList<int> m_treeSizes;
    QList<int> m_listSizes;
    bool m_on = false;
};

} // namespace cb
