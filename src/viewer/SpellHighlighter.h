#pragma once
// Live spelling: words the checker does not know get a wavy red underline
// as they are typed. Quoted lines (">") are left alone, and so are very
// large documents, where marking every word would stall typing.
//
// Given the view, only the lines on show (and a few around them) are
// checked; others are checked as they come into view. Checking every word
// of a long text when it opened held the window for seconds.
#include <QPointer>
#include <QSyntaxHighlighter>

class QTextEdit;
class QTimer;

namespace cb {

class SpellChecker;

class SpellHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    // Marks nothing until given a document (setDocument).
    SpellHighlighter(SpellChecker& checker, QObject* parent);

    // Documents longer than this (characters) are not marked.
    static constexpr int kMaxCharacters = 300000;
    // Lines checked above and below those on show.
    static constexpr int kMarginBlocks = 50;

    // The view showing the document; without one every line is checked.
    void setView(QTextEdit* view);
    // Checks the lines on show that were not checked yet (done by itself
    // when the view scrolls or changes size).
    void markVisible();
    // Checks again what is checked (the dictionary changed).
    void recheck();

protected:
    void highlightBlock(const QString& text) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateRange();
    bool nearView(int blockNumber) const;

    SpellChecker& m_checker;
    QPointer<QTextEdit> m_view;
    QTimer* m_later = nullptr;
    bool m_painted = false; // the view was drawn at least once
    int m_first = 0; // block numbers checked while shown
    int m_last = -1;
};

} // namespace cb
