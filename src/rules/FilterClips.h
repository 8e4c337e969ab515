#pragma once
// "Filter Selected Clips": the rules run again over stored clips; only their
// transfer action is carried out.
#include <QString>

namespace cb {

class ClipStore;
struct SessionState;

// What the clip list shows of one clip.
struct FilterClipRow {
    qint64 clipId = 0;
    QString name;    // as shown
    QString window;
    QString type;
    QString url;
};

// The clip's stored plain text for Text, RTF and Drop Files; "" for pictures
// and unreadable content.
QString storedPlainText(const ClipStore& store, qint64 clipId, const QString& type);

// The category a rule now transfers the clip to, or 0 when it stays: not
// ignored, and neither the category on display nor the default one.
qint64 filterTarget(const ClipStore& store, const FilterClipRow& row, const SessionState& session,
                    qint64 displayedCategoryId);

// Files the clip under the category. Throws SqlError.
void moveClipToCategory(ClipStore& store, qint64 clipId, qint64 categoryId);

} // namespace cb
