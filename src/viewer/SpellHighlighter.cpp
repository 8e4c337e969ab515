#include "viewer/SpellHighlighter.h"

#include "viewer/SpellChecker.h"

#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <utility>

namespace cb {

namespace {

// A block's words were checked against the dictionary (its marks are
// current).
struct CheckedBlock : QTextBlockUserData {};

} // namespace

SpellHighlighter::SpellHighlighter(SpellChecker& checker, QObject* parent)
    : QSyntaxHighlighter(parent), m_checker(checker)
{
    m_later = new QTimer(this);
    m_later->setSingleShot(true);
    m_later->setInterval(0);
    connect(m_later, &QTimer::timeout, this, &SpellHighlighter::markVisible);
    // What was shown before the dictionary was read is checked now.
    connect(&m_checker, &SpellChecker::loaded, this, &SpellHighlighter::recheck);
}

void SpellHighlighter::setView(QTextEdit* view)
{
    if (m_view) {
        m_view->viewport()->removeEventFilter(this);
        disconnect(m_view->verticalScrollBar(), nullptr, this, nullptr);
    }
    m_view = view;
    if (!view)
        return;
    // A view already on screen (marking switched on later) counts as drawn.
    m_painted = view->viewport()->isVisible();
    view->viewport()->installEventFilter(this);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, m_later, qOverload<>(&QTimer::start));
    connect(view->verticalScrollBar(), &QScrollBar::rangeChanged, m_later, qOverload<>(&QTimer::start));
}

bool SpellHighlighter::eventFilter(QObject* watched, QEvent* event)
{
    if (m_view && watched == m_view->viewport()) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            m_later->start();
        } else if (event->type() == QEvent::Paint && !m_painted) {
            // The dictionary is asked for once the text is on screen, so its
            // read does not compete with drawing the window.
            m_painted = true;
            m_later->start();
        }
    }
    return QSyntaxHighlighter::eventFilter(watched, event);
}

void SpellHighlighter::updateRange()
{
    // Outside a change of the document, where the view's layout is current.
    if (!m_view || !document()) {
        m_first = 0;
        m_last = -1;
        return;
    }
    int top = 0;
    int bottom = 0;
    const QWidget* port = m_view->viewport();
    if (m_view->document() == document() && port->isVisible() && !port->size().isEmpty()) {
        // Inside the page margin the hit is fuzzy while the layout is lazy.
        const int in = int(document()->documentMargin()) + 1;
        top = m_view->cursorForPosition(QPoint(in, in)).blockNumber();
        bottom = m_view->cursorForPosition(QPoint(port->width() - 1, port->height() - 1)).blockNumber();
    }
    if (top > bottom)
        std::swap(top, bottom);
    m_first = qMax(0, top - kMarginBlocks);
    m_last = bottom + kMarginBlocks;
}

bool SpellHighlighter::nearView(int blockNumber) const
{
    // The block being typed in is always checked: the range of lines on show
    // may still be behind while the layout catches up.
    return !m_view || (blockNumber >= m_first && blockNumber <= m_last)
        || blockNumber == m_view->textCursor().blockNumber();
}

void SpellHighlighter::markVisible()
{
    QTextDocument* doc = document();
    if (!doc || doc->characterCount() > kMaxCharacters)
        return;
    if (!m_checker.isLoaded()) {
        // Read when a text is on screen, not while the window is being made.
        if (m_view && m_view->document() == doc && m_painted && m_view->viewport()->isVisible())
            m_checker.loadInBackground();
        return;
    }
    updateRange();
    if (!m_view)
        return;
    for (QTextBlock b = doc->findBlockByNumber(m_first); b.isValid() && b.blockNumber() <= m_last; b = b.next())
        if (!b.userData())
            rehighlightBlock(b);
}

void SpellHighlighter::recheck()
{
    updateRange();
    rehighlight();
}

void SpellHighlighter::highlightBlock(const QString& text)
{
    if (!document() || document()->characterCount() > kMaxCharacters)
        return;
    if (!m_checker.isLoaded()) {
        setCurrentBlockUserData(nullptr); // checked once the dictionary is read
        if (!m_view || (m_painted && m_view->viewport()->isVisible()))
            m_checker.loadInBackground();
        return;
    }
    if (!nearView(currentBlock().blockNumber())) {
        setCurrentBlockUserData(nullptr); // checked when it comes into view
        return;
    }
    QTextCharFormat wrong;
    wrong.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    wrong.setUnderlineColor(Qt::red);
    for (const SpellWord& w : spellWords(text))
        if (!m_checker.isCorrect(w.word))
            setFormat(w.start, int(w.word.size()), wrong);
    if (!currentBlockUserData())
        setCurrentBlockUserData(new CheckedBlock);
}

} // namespace cb
