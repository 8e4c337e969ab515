#pragma once
// The C library hands each large block (a picture, its BMP form, a clipboard
// transfer) straight back to the system when it is freed, so the next copy
// of a picture touches every page of fresh memory again: on this machine
// that alone cost a third of a picture capture, and a picture copied after
// the memory went back costs three times a warm one. Keeping freed memory
// (some 25 MB after pictures) for reuse while the user is copying, and
// giving it back after a quiet minute, keeps a working session quick
// without holding the memory all day.
#include <QObject>
#include <QTimer>

namespace cb {

// Lets large blocks come from, and return to, the reusable heap.
void keepLargeBlocksForReuse();
// Hands unused heap memory back to the system.
void releaseUnusedHeap();

// Calls releaseUnusedHeap() once things have been quiet for a while.
class IdleHeapRelease : public QObject {
    Q_OBJECT
public:
    explicit IdleHeapRelease(int quietMs = 60000, QObject* parent = nullptr);
    // Large work happened; release after the next quiet spell.
    void noteActivity();

private:
    QTimer m_timer;
};

} // namespace cb
