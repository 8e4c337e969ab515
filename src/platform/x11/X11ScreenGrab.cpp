#include "platform/x11/X11ScreenGrab.h"

#include "platform/x11/X11Connection.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace cb::x11 {

QImage grabRootThroughSharedMemory(X11Connection& conn, const QRect& area)
{
    Display* dpy = conn.display();
    if (!dpy || area.isEmpty() || !XShmQueryExtension(dpy))
        return {};
    const int screen = DefaultScreen(dpy);
    Visual* visual = DefaultVisual(dpy, screen);
    if (DefaultDepth(dpy, screen) < 24 || visual->red_mask != 0xff0000 || visual->green_mask != 0xff00
        || visual->blue_mask != 0xff)
        return {};

    XShmSegmentInfo seg{};
    XImage* image = XShmCreateImage(dpy, visual, DefaultDepth(dpy, screen), ZPixmap, nullptr, &seg,
                                    area.width(), area.height());
    if (!image)
        return {};
    if (image->bits_per_pixel != 32 || image->byte_order != LSBFirst) {
        XDestroyImage(image);
        return {};
    }
    seg.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
    if (seg.shmid < 0) {
        XDestroyImage(image);
        return {};
    }
    seg.shmaddr = image->data = static_cast<char*>(shmat(seg.shmid, nullptr, 0));
    seg.readOnly = False;
    QImage result;
    if (seg.shmaddr != reinterpret_cast<char*>(-1)) {
        // A server that cannot reach our segment (another host, another
        // namespace) refuses the attach: an error recorded, not a crash.
        conn.sync();
        const bool attached = XShmAttach(dpy, &seg) && conn.sync() == 0;
        if (attached && XShmGetImage(dpy, conn.root(), image, area.x(), area.y(), AllPlanes) && conn.sync() == 0)
            result = QImage(reinterpret_cast<const uchar*>(image->data), image->width, image->height,
                                image->bytes_per_line, QImage::Format_RGB32)
                         .copy();
        if (attached) {
            XShmDetach(dpy, &seg);
            conn.sync();
        }
        shmdt(seg.shmaddr);
    }
    shmctl(seg.shmid, IPC_RMID, nullptr);
    image->data = nullptr;
    XDestroyImage(image);
    return result;
}

} // namespace cb::x11
