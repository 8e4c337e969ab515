#pragma once
// MergeSelectedClips without the window: the text of the selected clips
// joined into one, each clip's text preceded by one CR LF. Pictures are left
// out. No widgets.
#include <QList>
#include <QString>
#include <functional>

namespace cb {

class ClipStore;

struct MergeItem {
    qint64 id = 0;
    QString type; // the list's Type column
};

// Called now and then with the clips done so far; the caller may let the
// event loop run there.
using MergeProgress = std::function<void(int done, int total)>;

// The merged text with CR LF line ends.
QString mergeClipTexts(const ClipStore& store, const QList<MergeItem>& items,
                       const MergeProgress& progress = {});

} // namespace cb
