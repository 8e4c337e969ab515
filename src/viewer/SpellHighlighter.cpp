#include "viewer/SpellHighlighter.h"

#include "viewer/SpellChecker.h"

#include <QTextDocument>

namespace cb {

SpellHighlighter::SpellHighlighter(SpellChecker& checker, QObject* parent)
    : QSyntaxHighlighter(parent), m_checker(checker)
{
}

void SpellHighlighter::highlightBlock(const QString& text)
{
    if (!document() || document()->characterCount() > kMaxCharacters || !m_checker.isReady())
        return;
    QTextCharFormat wrong;
    wrong.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    wrong.setUnderlineColor(Qt::red);
    for (const SpellWord& w : spellWords(text))
        if (!m_checker.isCorrect(w.word))
            setFormat(w.start, int(w.word.size()), wrong);
}

} // namespace cb
