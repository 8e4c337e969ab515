#pragma once
// The tray's "Copy Clip ..." menu (popClips): the most recent clips, newest
// first, Trash included, 21 to a column; choosing one recalls it.
#include <QList>
#include <QMenu>
#include <QString>

namespace cb {

class ClipStore;

struct RecentClipEntry {
    qint64 rowId = 0;
    QString caption; // the first 70 characters of the name
};

inline constexpr int kRecentClipsPerColumn = 21;
inline constexpr int kRecentClipCaptionLength = 70;

// The newest count clips; none when the query cannot be prepared.
QList<RecentClipEntry> recentClips(const ClipStore& store, int count);

class RecentClipsMenu : public QMenu {
    Q_OBJECT
public:
    explicit RecentClipsMenu(QWidget* parent = nullptr);

    // Removes every entry and lists these, a new column after every 21.
    void rebuild(const QList<RecentClipEntry>& entries);
    // Entries per column, left to right.
    QList<int> columnSizes() const;
    // Chooses the entry as a click would (tests).
    void choose(qint64 rowId);

signals:
    void clipChosen(qint64 rowId);

private:
    QList<QList<RecentClipEntry>> m_columns;
};

} // namespace cb
