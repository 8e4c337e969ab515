#include "platform/wayland/ScreenCopy.h"

#include "platform/wayland/WaylandConnection.h"

#include "wlr-screencopy-unstable-v1-client-protocol.h"

#include <QDeadlineTimer>
#include <wayland-client.h>

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

namespace cb::wayland {
namespace {

struct Frame {
    wl_shm* shm = nullptr;
    quint32 format = 0, width = 0, height = 0, stride = 0;
    bool yInvert = false;
    bool ready = false, failed = false;
    wl_buffer* buffer = nullptr;
    void* pixels = nullptr;
    size_t size = 0;
};

void onBuffer(void* data, zwlr_screencopy_frame_v1* frame, quint32 format, quint32 width, quint32 height,
              quint32 stride)
{
    auto* f = static_cast<Frame*>(data);
    if (f->buffer || (format != WL_SHM_FORMAT_XRGB8888 && format != WL_SHM_FORMAT_ARGB8888)) {
        if (!f->buffer)
            f->failed = true;
        return;
    }
    f->format = format;
    f->width = width;
    f->height = height;
    f->stride = stride;
    f->size = size_t(stride) * height;
    const int fd = memfd_create("cuttlebox-screen", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, off_t(f->size)) != 0) {
        if (fd >= 0)
            ::close(fd);
        f->failed = true;
        return;
    }
    f->pixels = mmap(nullptr, f->size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (f->pixels == MAP_FAILED) {
        f->pixels = nullptr;
        ::close(fd);
        f->failed = true;
        return;
    }
    wl_shm_pool* pool = wl_shm_create_pool(f->shm, fd, int(f->size));
    f->buffer = wl_shm_pool_create_buffer(pool, 0, int(width), int(height), int(stride), format);
    wl_shm_pool_destroy(pool);
    ::close(fd);
    zwlr_screencopy_frame_v1_copy(frame, f->buffer);
}

void onFlags(void* data, zwlr_screencopy_frame_v1*, quint32 flags)
{
    static_cast<Frame*>(data)->yInvert = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
}

void onReady(void* data, zwlr_screencopy_frame_v1*, quint32, quint32, quint32)
{
    static_cast<Frame*>(data)->ready = true;
}

void onFailed(void* data, zwlr_screencopy_frame_v1*)
{
    static_cast<Frame*>(data)->failed = true;
}

} // namespace

QImage copyScreen(int timeoutMs)
{
    WaylandConnection conn;
    if (!conn.open())
        return {};
    auto* manager = static_cast<zwlr_screencopy_manager_v1*>(conn.bind(&zwlr_screencopy_manager_v1_interface, 1, 1));
    auto* output = static_cast<wl_output*>(conn.bind(&wl_output_interface, 1, 1));
    Frame f;
    f.shm = static_cast<wl_shm*>(conn.bind(&wl_shm_interface, 1, 1));
    QImage out;
    if (manager && output && f.shm) {
        static const zwlr_screencopy_frame_v1_listener listener{&onBuffer, &onFlags, &onReady, &onFailed,
                                                                nullptr, nullptr, nullptr};
        zwlr_screencopy_frame_v1* frame = zwlr_screencopy_manager_v1_capture_output(manager, 0, output);
        zwlr_screencopy_frame_v1_add_listener(frame, &listener, &f);
        QDeadlineTimer deadline(timeoutMs);
        while (!f.ready && !f.failed && !deadline.hasExpired()) {
            conn.flush();
            pollfd p{conn.fd(), POLLIN, 0};
            ::poll(&p, 1, int(qMin<qint64>(deadline.remainingTime(), 100)));
            if (!conn.dispatchPending())
                break;
        }
        if (f.ready && f.pixels) {
            const QImage view(static_cast<const uchar*>(f.pixels), int(f.width), int(f.height), int(f.stride),
                              f.format == WL_SHM_FORMAT_ARGB8888 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
            out = view.copy();
            if (f.yInvert)
                out = out.mirrored(false, true);
        }
        zwlr_screencopy_frame_v1_destroy(frame);
    }
    if (f.buffer)
        wl_buffer_destroy(f.buffer);
    if (f.pixels)
        munmap(f.pixels, f.size);
    if (f.shm)
        wl_shm_destroy(f.shm);
    if (output)
        wl_output_destroy(output);
    if (manager)
        zwlr_screencopy_manager_v1_destroy(manager);
    conn.flush();
    return out;
}

} // namespace cb::wayland
