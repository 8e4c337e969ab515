#include "platform/SoundPlayer.h"

#include "platform/EventLoopWait.h"

#include <QFileInfo>

#include <atomic>
#include <canberra.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace cb {
namespace {

// ALSA prints its complaints about missing devices to stderr; keep them off
// the user's console while the library probes.
class QuietStderr {
public:
    QuietStderr()
    {
        m_saved = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (m_saved >= 0 && null >= 0)
            ::dup2(null, STDERR_FILENO);
        if (null >= 0)
            ::close(null);
    }
    ~QuietStderr()
    {
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
        }
    }

private:
    int m_saved = -1;
};

struct Playback {
    std::atomic<bool> done{false};
    std::atomic<int> result{CA_SUCCESS};
};

void finished(ca_context*, uint32_t, int errorCode, void* userdata)
{
    // Runs on the library's thread; shared ownership keeps it valid if the
    // caller gave up waiting.
    auto* p = static_cast<std::shared_ptr<Playback>*>(userdata);
    (*p)->result = errorCode;
    (*p)->done = true;
    delete p;
}

} // namespace

SoundPlayer::SoundPlayer() = default;

SoundPlayer::~SoundPlayer()
{
    if (m_ctx) {
        QuietStderr quiet;
        ca_context_destroy(m_ctx);
    }
}

bool SoundPlayer::open()
{
    if (m_ctx)
        return true;
    if (m_failed)
        return false;
    QuietStderr quiet;
    if (ca_context_create(&m_ctx) != CA_SUCCESS) {
        m_ctx = nullptr;
        m_failed = true;
        return false;
    }
    ca_context_change_props(m_ctx, CA_PROP_APPLICATION_NAME, "Cuttlebox", nullptr);
    if (ca_context_open(m_ctx) != CA_SUCCESS) {
        ca_context_destroy(m_ctx);
        m_ctx = nullptr;
        m_failed = true;
        return false;
    }
    return true;
}

bool SoundPlayer::isAvailable()
{
    return open();
}

bool SoundPlayer::play(const QString& fileName, int maxWaitMs)
{
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile() || !open())
        return false;
    ca_proplist* props = nullptr;
    if (ca_proplist_create(&props) != CA_SUCCESS)
        return false;
    ca_proplist_sets(props, CA_PROP_MEDIA_FILENAME, QFile::encodeName(fileName).constData());
    ca_proplist_sets(props, CA_PROP_CANBERRA_CACHE_CONTROL, "never");

    auto playback = std::make_shared<Playback>();
    auto* handle = new std::shared_ptr<Playback>(playback);
    int rc;
    {
        QuietStderr quiet;
        rc = ca_context_play_full(m_ctx, 1, props, finished, handle);
    }
    ca_proplist_destroy(props);
    if (rc != CA_SUCCESS) {
        delete handle; // the callback never runs for a refused request
        if (rc == CA_ERROR_NOTAVAILABLE || rc == CA_ERROR_NODRIVER || rc == CA_ERROR_DISABLED)
            m_failed = true; // no sound system: do not try again
        return false;
    }
    letEventsRunUntil([&] { return playback->done.load(); }, maxWaitMs, 10);
    if (!playback->done) {
        ca_context_cancel(m_ctx, 1);
        return false;
    }
    return playback->result == CA_SUCCESS;
}

} // namespace cb
