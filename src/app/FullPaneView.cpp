#include "app/FullPaneView.h"

#include <QSplitter>
#include <QWidget>

namespace cb {

FullPaneView::FullPaneView(QSplitter* splitter1, QSplitter* hsplit, QWidget* tree, QWidget* list,
                           QObject* parent)
    : QObject(parent), m_splitter1(splitter1), m_hsplit(hsplit), m_tree(tree), m_list(list)
{
}

void FullPaneView::setOn(bool on)
{
    if (on == m_on || !m_splitter1 || !m_hsplit || !m_tree || !m_list)
        return;
    QWidget* window = m_splitter1->window();
    const bool updates = window->updatesEnabled();
    window->setUpdatesEnabled(false);
    if (on) {
        m_treeSizes = m_splitter1->sizes();
        m_listSizes = m_hsplit->sizes();
        // A hidden splitter child takes its handle with it.
        m_tree->hide();
        m_list->hide();
    } else {
        m_tree->show();
        m_list->show();
        if (!m_treeSizes.isEmpty())
            m_splitter1->setSizes(m_treeSizes);
        if (!m_listSizes.isEmpty())
            m_hsplit->setSizes(m_listSizes);
    }
    m_on = on;
    window->setUpdatesEnabled(updates);
}

} // namespace cb
