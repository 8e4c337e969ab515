#pragma once
// Live spelling: words the checker does not know get a wavy red underline
// as they are typed. Quoted lines (">") are left alone, and so are very
// large documents, where marking every word would stall typing.
#include <QSyntaxHighlighter>

namespace cb {

class SpellChecker;

class SpellHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    // Marks nothing until given a document (setDocument).
    SpellHighlighter(SpellChecker& checker, QObject* parent);

    // Documents longer than this (characters) are not marked.
    static constexpr int kMaxCharacters = 300000;

protected:
    void highlightBlock(const QString& text) override;

private:
    SpellChecker& m_checker;
};

} // namespace cb
