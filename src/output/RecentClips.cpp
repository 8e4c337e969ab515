#include "output/RecentClips.h"

#include "store/ClipStore.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace cb {

QList<RecentClipEntry> recentClips(const ClipStore& store, int count)
{
    QList<RecentClipEntry> out;
    if (count <= 0)
        return out;
    Query q = store.query(QStringLiteral("SELECT NAME, ROWID FROM CLIPDATA ORDER BY ROWID DESC LIMIT ?"), {count});
    while (q.next())
        out.append({q.int64(1), q.text(0).left(kRecentClipCaptionLength)});
    return out;
}

RecentClipsMenu::RecentClipsMenu(QWidget* parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("popClips"));
}

void RecentClipsMenu::rebuild(const QList<RecentClipEntry>& entries)
{
    clear();
    m_columns.clear();
    for (int i = 0; i < entries.size(); ++i) {
        if (i % kRecentClipsPerColumn == 0)
            m_columns.append(QList<RecentClipEntry>());
        m_columns.last().append(entries[i]);
    }
    if (m_columns.isEmpty())
        return;
    // A menu of Qt has one column: the columns are drawn as one panel of
    // menu-like buttons.
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(4);
    for (const QList<RecentClipEntry>& column : m_columns) {
        auto* col = new QVBoxLayout;
        col->setSpacing(0);
        for (const RecentClipEntry& e : column) {
            auto* b = new QToolButton(panel);
            QString caption = e.caption;
            b->setText(caption.replace(QLatin1Char('&'), QLatin1String("&&")));
            b->setAutoRaise(true);
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            b->setProperty("clipId", e.rowId);
            const qint64 id = e.rowId;
            connect(b, &QToolButton::clicked, this, [this, id] { choose(id); });
            col->addWidget(b);
        }
        col->addStretch(1);
        row->addLayout(col);
    }
    auto* action = new QWidgetAction(this);
    action->setDefaultWidget(panel);
    addAction(action);
}

QList<int> RecentClipsMenu::columnSizes() const
{
    QList<int> sizes;
    for (const auto& c : m_columns)
        sizes.append(int(c.size()));
    return sizes;
}

void RecentClipsMenu::choose(qint64 rowId)
{
    close();
    emit clipChosen(rowId);
}

} // namespace cb
