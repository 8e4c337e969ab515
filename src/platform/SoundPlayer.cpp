#include "platform/SoundPlayer.h"

#include "platform/EventLoopWait.h"
#include "platform/LibraryFunctions.h"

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

// libcanberra is opened with the first sound. Linked into the program, it
// and its decoders (Vorbis, Ogg, ...) were loaded and relocated at every
// start, sounds or not.
struct CanberraApi {
    decltype(&ca_context_create) context_create = nullptr;
    decltype(&ca_context_destroy) context_destroy = nullptr;
    decltype(&ca_context_change_props) context_change_props = nullptr;
    decltype(&ca_context_open) context_open = nullptr;
    decltype(&ca_context_play_full) context_play_full = nullptr;
    decltype(&ca_context_cancel) context_cancel = nullptr;
    decltype(&ca_proplist_create) proplist_create = nullptr;
    decltype(&ca_proplist_sets) proplist_sets = nullptr;
    decltype(&ca_proplist_destroy) proplist_destroy = nullptr;
    bool usable = false;
};

const CanberraApi& canberra()
{
    static const CanberraApi api = [] {
        CanberraApi c;
        LibraryFunctions lib(QStringLiteral("canberra"), 0);
        if (!lib.loaded())
            return c;
        lib.get(c.context_create, "ca_context_create");
        lib.get(c.context_destroy, "ca_context_destroy");
        lib.get(c.context_change_props, "ca_context_change_props");
        lib.get(c.context_open, "ca_context_open");
        lib.get(c.context_play_full, "ca_context_play_full");
        lib.get(c.context_cancel, "ca_context_cancel");
        lib.get(c.proplist_create, "ca_proplist_create");
        lib.get(c.proplist_sets, "ca_proplist_sets");
        lib.get(c.proplist_destroy, "ca_proplist_destroy");
        c.usable = lib.complete();
        return c;
    }();
    return api;
}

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
        canberra().context_destroy(m_ctx);
    }
}

bool SoundPlayer::open()
{
    if (m_ctx)
        return true;
    if (m_failed)
        return false;
    const CanberraApi& ca = canberra();
    QuietStderr quiet;
    if (!ca.usable || ca.context_create(&m_ctx) != CA_SUCCESS) {
        m_ctx = nullptr;
        m_failed = true;
        return false;
    }
    ca.context_change_props(m_ctx, CA_PROP_APPLICATION_NAME, "Cuttlebox", nullptr);
    if (ca.context_open(m_ctx) != CA_SUCCESS) {
        ca.context_destroy(m_ctx);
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
    const CanberraApi& ca = canberra();
    ca_proplist* props = nullptr;
    if (ca.proplist_create(&props) != CA_SUCCESS)
        return false;
    ca.proplist_sets(props, CA_PROP_MEDIA_FILENAME, QFile::encodeName(fileName).constData());
    ca.proplist_sets(props, CA_PROP_CANBERRA_CACHE_CONTROL, "never");

    auto playback = std::make_shared<Playback>();
    auto* handle = new std::shared_ptr<Playback>(playback);
    int rc;
    {
        QuietStderr quiet;
        rc = ca.context_play_full(m_ctx, 1, props, finished, handle);
    }
    ca.proplist_destroy(props);
    if (rc != CA_SUCCESS) {
        delete handle; // the callback never runs for a refused request
        if (rc == CA_ERROR_NOTAVAILABLE || rc == CA_ERROR_NODRIVER || rc == CA_ERROR_DISABLED)
            m_failed = true; // no sound system: do not try again
        return false;
    }
    letEventsRunUntil([&] { return playback->done.load(); }, maxWaitMs, 10);
    if (!playback->done) {
        ca.context_cancel(m_ctx, 1);
        return false;
    }
    return playback->result == CA_SUCCESS;
}

} // namespace cb
