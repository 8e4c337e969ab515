#include "rules/FilterClips.h"

#include "rules/ApplyRules.h"
#include "rules/RuleRecord.h"
#include "store/ClipRecord.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/SessionState.h"

namespace cb {

QString storedPlainText(const ClipStore& store, qint64 clipId, const QString& type)
{
    if (!isTextLike(clipTypeFromName(type)))
        return {};
    TextBuffer buffer;
    if (!buffer.loadContent(readClipBlob(store, clipId)))
        return {};
    return buffer.plainText();
}

qint64 filterTarget(const ClipStore& store, const FilterClipRow& row, const SessionState& session,
                    qint64 displayedCategoryId)
{
    NewClipFacts facts;
    facts.name = trimRuleValue(row.name);
    facts.window = row.window;
    facts.url = row.url;
    facts.type = row.type;
    // Rules on the text see what the clip holds, as they did when it came in.
    facts.text = storedPlainText(store, row.clipId, row.type);
    const RuleOutcome outcome = applyRules(store, facts, session);
    if (outcome.drop || outcome.categoryId <= 0)
        return 0;
    if (outcome.categoryId == displayedCategoryId || outcome.categoryId == session.defaultCategoryId)
        return 0;
    return outcome.categoryId;
}

void moveClipToCategory(ClipStore& store, qint64 clipId, qint64 categoryId)
{
    store.exec(QStringLiteral("UPDATE CLIPDATA SET CatID=? WHERE ROWID=?"), {categoryId, clipId});
}

} // namespace cb
