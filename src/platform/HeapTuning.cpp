#include "platform/HeapTuning.h"

#include <malloc.h>

namespace cb {

namespace {
// Blocks up to this size are served from the reusable heap, and this much
// free memory may stay at its top before it is trimmed on its own.
constexpr int kReusableBytes = 64 * 1024 * 1024;
}

void keepLargeBlocksForReuse()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, kReusableBytes);
    mallopt(M_TRIM_THRESHOLD, kReusableBytes);
#endif
}

void releaseUnusedHeap()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

IdleHeapRelease::IdleHeapRelease(int quietMs, QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(quietMs);
    connect(&m_timer, &QTimer::timeout, this, [] { releaseUnusedHeap(); });
}

void IdleHeapRelease::noteActivity()
{
    m_timer.start();
}

} // namespace cb
