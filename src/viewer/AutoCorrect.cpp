#include "viewer/AutoCorrect.h"

#include "viewer/SpellChecker.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace cb {

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('\'');
}

// A character that ends a word: what a user types after one.
bool endsWord(const QKeyEvent& key, QString* typed)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        typed->clear();
        return true;
    }
    const QString text = key.text();
    if (text.size() != 1)
        return false;
    const QChar c = text.at(0);
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t') ||
        (c.isPunct() && c != QLatin1Char('\'') && c != QLatin1Char('-') && c != QLatin1Char('_'))) {
        *typed = text;
        return true;
    }
    return false;
}

} // namespace

bool autoCorrectOnKey(QTextEdit& view, const SpellChecker& checker, const QKeyEvent& key)
{
    if (view.isReadOnly())
        return false;
    QString typed;
    if (!endsWord(key, &typed))
        return false;
    QTextCursor caret = view.textCursor();
    if (caret.hasSelection())
        return false;
    // The word just before the caret, within its paragraph.
    const QTextBlock block = caret.block();
    const QString line = block.text();
    const int end = caret.position() - block.position();
    int start = end;
    while (start > 0 && isWordChar(line.at(start - 1)))
        --start;
    while (start < end && line.at(start) == QLatin1Char('\''))
        ++start;
    if (start == end)
        return false;
    const QString correction = checker.autoCorrection(line.mid(start, end - start));
    if (correction.isEmpty())
        return false;

    caret.beginEditBlock();
    caret.setPosition(block.position() + start);
    caret.setPosition(block.position() + end, QTextCursor::KeepAnchor);
    caret.insertText(correction);
    if (typed.isEmpty())
        caret.insertBlock();
    else
        caret.insertText(typed);
    caret.endEditBlock();
    view.setTextCursor(caret);
    view.ensureCursorVisible();
    return true;
}

} // namespace cb
