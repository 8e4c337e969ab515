#pragma once
// Brings the derived search table in step with the clips: made once for a
// file that lacks it (an older file, or one whose table was dropped as
// damaged), made anew when the cheap check at start finds it damaged or
// unwatched, and mended clip by clip for the clips another program changed. Works in short slices on the event loop,
// so the window stays usable while a large history is indexed.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace cb {

class ClipStore;

class SearchIndexer : public QObject {
    Q_OBJECT
public:
    explicit SearchIndexer(ClipStore& store, QObject* parent = nullptr);

    // Makes the table when missing, checks it cheaply and, unless it is in
    // step, starts the slices that fill it anew. Safe to call again (after a
    // table was dropped).
    void start();
    bool isComplete() const { return m_complete; }
    // Runs the remaining work now (a search needs a complete table).
    void finish();
    // One slice of about budgetMs; true when the table is complete.
    bool step(int budgetMs);

signals:
    // 0..100 while building; 100 once at the end.
    void progress(int percent);
    void completed();

private:
    void onTimer();
    int percentDone() const;
    // A slice of mending the noted clips only.
    bool mendStep(const QElapsedTimer& clock, int budgetMs);

    ClipStore& m_store;
    QTimer m_timer;
    qint64 m_lastChecked = 0;
    qint64 m_firstId = 0;
    qint64 m_lastId = 0;
    bool m_complete = false;
    bool m_available = false;
    bool m_mendingOnly = false;
    qint64 m_pendingTotal = 0;
    qint64 m_pendingDone = 0;
    int m_restarts = 0;
};

} // namespace cb
