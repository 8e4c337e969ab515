#pragma once
// Rules applied to a clip: which category it goes to, whether it is dropped,
// comments, text replacements and a window to paste it into. The first rule
// in RuleSeq order whose conditions hold acts; no other rule does.
#include <QList>
#include <QPair>
#include <QString>

namespace cb {

class ClipStore;
struct SessionState;

// What a rule can look at in a clip.
struct NewClipFacts {
    QString text;    // the clip's plain text ("" for pictures)
    QString window;  // source window title
    QString url;
    QString name;
    QString type;    // a clipTypeName()
};

// 4 Text, 5 RTF, 6 pictures (Bitmap, Metafile), 7 Drop Files; 0 otherwise.
int ruleTypeCode(const QString& typeName);

struct RuleOutcome {
    bool matched = false;
    QString ruleName;             // the rule that acted, "" when none
    qint64 categoryId = 0;        // where the clip goes (0 when dropped)
    bool drop = false;            // "Ignore clip altogether."
    bool promptComments = false;
    QString pasteWindow;          // title of a window to paste into, or ""
    QString replaceSources;       // RepSrc, RepNew as stored
    QString replaceTargets;
    QList<QPair<QString, QString>> replacements; // pattern → template, in order
};

// Reads RuleSeq and the rules on every call (no cache: an edit acts on the
// next clip). A rule filing into a category that no longer exists files into
// the default category instead. With the rules switch off, or when nothing
// matches, the clip goes to the default category and nothing else happens.
RuleOutcome applyRules(const ClipStore& store, const NewClipFacts& clip, const SessionState& session);

// One condition on the clip (field, operation and value codes as stored).
bool ruleConditionHolds(const QString& field, const QString& op, const QString& value,
                        const NewClipFacts& clip);

} // namespace cb
