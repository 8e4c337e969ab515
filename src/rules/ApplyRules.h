#pragma once
// Rules applied to a new clip: which category it goes to, whether it is
// dropped, comments, text replacements and a window to paste it into.
#include <QList>
#include <QPair>
#include <QString>

namespace cb {

class ClipStore;

// What a rule can look at in a new clip.
struct NewClipFacts {
    QString text;    // the clip's plain text ("" for pictures)
    QString window;  // source window title
    QString url;
    QString name;
    QString type;    // a clipTypeName()
};

struct RuleOutcome {
    bool matched = false;
    qint64 categoryId = 0;        // 0: the default category
    bool drop = false;
    bool promptComments = false;
    QString comments;
    QList<QPair<QString, QString>> replacements; // pattern → replacement
    QString pasteWindow;          // title of a window to paste into, or ""
};

// The first matching rule's outcome, in RuleSeq order; the no-match outcome
// when none matches.
RuleOutcome applyRules(const ClipStore& store, const NewClipFacts& clip, qint64 defaultCategoryId);

} // namespace cb
