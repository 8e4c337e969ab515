#include "store/SearchIndexer.h"

#include "store/ClipStore.h"
#include "store/SearchText.h"

#include <QElapsedTimer>

namespace cb {

namespace {

// Clips checked per query; the rebuild of stale ones is what takes time.
constexpr int kCheckBatch = 500;
constexpr int kRebuildBatch = 50;
constexpr int kSliceMs = 40;

} // namespace

SearchIndexer::SearchIndexer(ClipStore& store, QObject* parent) : QObject(parent), m_store(store)
{
    m_timer.setSingleShot(false);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &SearchIndexer::onTimer);
}

void SearchIndexer::start()
{
    m_timer.stop();
    m_complete = false;
    m_lastChecked = 0;
    m_available = m_store.isOpen() && ensureSearchTable(m_store);
    if (!m_available) {
        m_complete = true;
        return;
    }
    const SearchTableState state = checkSearchTable(m_store);
    if (state == SearchTableState::InStep) {
        m_complete = true;
        emit completed();
        return;
    }
    if (state == SearchTableState::Pending) {
        // Only the clips other programs changed are made again.
        m_mendingOnly = true;
        m_pendingTotal = m_store.scalar(QStringLiteral("SELECT count(*) FROM SEARCHPENDING")).toLongLong();
        m_pendingDone = 0;
        m_timer.start();
        return;
    }
    m_mendingOnly = false;
    // Damaged, or written by another program, which may have reused the
    // ROWIDs of rows it deleted: no row can be trusted, so all are made anew.
    dropSearchTable(m_store);
    if (!ensureSearchTable(m_store)) {
        m_available = false;
        m_complete = true;
        return;
    }
    removeOrphanSearchText(m_store);
    // Every clip is walked: the notes are covered.
    try {
        forgetPendingSearchText(m_store);
    } catch (const SqlError&) {
    }
    m_firstId = m_store.scalar(QStringLiteral("SELECT min(ROWID) FROM CLIPDATA")).toLongLong();
    m_lastId = m_store.scalar(QStringLiteral("SELECT max(ROWID) FROM CLIPDATA")).toLongLong();
    m_lastChecked = m_firstId > 0 ? m_firstId - 1 : 0;
    m_timer.start();
}

bool SearchIndexer::step(int budgetMs)
{
    if (m_complete)
        return true;
    if (!m_store.isOpen() || !searchTableExists(m_store)) {
        // Dropped under us (damaged): start over with a new table, a few
        // times at most.
        if (++m_restarts > 3) {
            m_complete = true;
            m_timer.stop();
            return true;
        }
        start();
        if (m_complete)
            return true;
    }
    QElapsedTimer clock;
    clock.start();
    if (m_mendingOnly)
        return mendStep(clock, budgetMs);
    do {
        qint64 last = 0;
        const QList<qint64> stale = clipsNeedingSearchText(m_store, m_lastChecked, kCheckBatch, &last);
        if (last == 0) {
            try {
                markSearchTableInStep(m_store);
            } catch (const SqlError&) {
                // Unmarked: checked in full again at the next start.
            }
            m_complete = true;
            m_timer.stop();
            emit progress(100);
            emit completed();
            return true;
        }
        try {
            for (qsizetype i = 0; i < stale.size(); i += kRebuildBatch) {
                rebuildSearchText(m_store, stale.mid(i, kRebuildBatch));
                if (clock.elapsed() > budgetMs && i + kRebuildBatch < stale.size()) {
                    // Resume after the last clip rebuilt.
                    m_lastChecked = stale.at(i + kRebuildBatch - 1);
                    emit progress(percentDone());
                    return false;
                }
            }
        } catch (const SqlError&) {
            // A table that refuses rows is damaged: make it again.
            dropSearchTable(m_store);
            return false;
        }
        m_lastChecked = last;
    } while (clock.elapsed() < budgetMs);
    emit progress(percentDone());
    return false;
}

bool SearchIndexer::mendStep(const QElapsedTimer& clock, int budgetMs)
{
    do {
        QList<qint64> ids;
        try {
            ids = pendingSearchText(m_store, kRebuildBatch);
            if (!ids.isEmpty())
                mendSearchText(m_store, ids);
        } catch (const SqlError&) {
            // A table that refuses rows is damaged: make it again.
            dropSearchTable(m_store);
            return false;
        }
        if (ids.isEmpty()) {
            m_complete = true;
            m_timer.stop();
            emit progress(100);
            emit completed();
            return true;
        }
        m_pendingDone += ids.size();
    } while (clock.elapsed() < budgetMs);
    emit progress(m_pendingTotal > 0 ? qBound(0, int(100.0 * double(m_pendingDone) / double(m_pendingTotal)), 99) : 0);
    return false;
}

void SearchIndexer::finish()
{
    for (int guard = 0; guard < 1000000 && !step(1000); ++guard) {
    }
}

void SearchIndexer::onTimer()
{
    step(kSliceMs);
}

int SearchIndexer::percentDone() const
{
    if (m_lastId <= m_firstId)
        return 0;
    const double done = double(m_lastChecked - m_firstId) / double(m_lastId - m_firstId);
    return qBound(0, int(done * 100.0), 99);
}

} // namespace cb
