/* cb_burst_owner text COUNT INTERVAL_MS PREFIX [SIZE]
 * cb_burst_owner png COUNT INTERVAL_MS WIDTH HEIGHT
 *
 * Another program that copies fast and answers every clipboard request at
 * once, with nothing but Xlib between it and the server (a toolkit's or a
 * process start's own delays would be measured otherwise). It takes the
 * clipboard COUNT times, one change every INTERVAL_MS:
 * the texts PREFIX0, PREFIX1, ... (padded with dots to SIZE bytes when
 * given), or distinct PNG pictures of WIDTH x HEIGHT (made before the burst).
 * Each change is held at least INTERVAL_MS.
 * Like Qt and GTK it takes the selection with a real server time and refuses
 * a request timed before its current change, so a late reader gets nothing
 * rather than the next change's content.
 *
 * Prints "READY", then "DONE <ms>" after the last change, then one line
 * "SET <i> <CLOCK_MONOTONIC ns>" per change, and keeps serving the last
 * change until it is killed.
 *
 * With CB_BURST_TRACE=FILE it writes each change's server time and each
 * request it answered (its time, and whether served or refused, during which
 * change) to FILE: which copies a reader asked for too late, and when.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <zlib.h>

static Display* dpy;
static Window win;
static Atom aClipboard, aTargets, aTimestamp, aUtf8, aTextPlainUtf8, aTextPlain, aPng, aStamp;
static Time ownedSince;
static const unsigned char* content;
static size_t contentSize;
static int isPng;
static FILE* trace;
static int current = -1;

static long long nowNs(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

static void put32(unsigned char* p, unsigned long v)
{
    p[0] = (unsigned char)(v >> 24);
    p[1] = (unsigned char)(v >> 16);
    p[2] = (unsigned char)(v >> 8);
    p[3] = (unsigned char)v;
}

static size_t chunk(unsigned char* out, const char* type, const unsigned char* data, size_t len)
{
    put32(out, (unsigned long)len);
    memcpy(out + 4, type, 4);
    if (len)
        memcpy(out + 8, data, len);
    unsigned long crc = crc32(0L, out + 4, (uInt)(len + 4));
    put32(out + 8 + len, crc);
    return len + 12;
}

/* An RGB PNG whose pixels depend on n, so every picture is another. */
static unsigned char* makePng(int w, int h, int n, size_t* size)
{
    size_t rawLen = (size_t)h * (1 + (size_t)w * 3);
    unsigned char* raw = malloc(rawLen);
    for (int y = 0; y < h; ++y) {
        unsigned char* row = raw + (size_t)y * (1 + (size_t)w * 3);
        row[0] = 0;
        for (int x = 0; x < w; ++x) {
            row[1 + x * 3] = (unsigned char)(x + n * 7);
            row[2 + x * 3] = (unsigned char)(y * 3 + n);
            row[3 + x * 3] = (unsigned char)((x ^ y) + n * 13);
        }
    }
    uLongf zLen = compressBound(rawLen);
    unsigned char* z = malloc(zLen);
    compress2(z, &zLen, raw, rawLen, 1);
    free(raw);
    unsigned char* png = malloc(zLen + 100);
    static const unsigned char sig[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    memcpy(png, sig, 8);
    size_t at = 8;
    unsigned char ihdr[13];
    put32(ihdr, (unsigned long)w);
    put32(ihdr + 4, (unsigned long)h);
    ihdr[8] = 8; ihdr[9] = 2; ihdr[10] = 0; ihdr[11] = 0; ihdr[12] = 0;
    at += chunk(png + at, "IHDR", ihdr, 13);
    at += chunk(png + at, "IDAT", z, zLen);
    at += chunk(png + at, "IEND", NULL, 0);
    free(z);
    *size = at;
    return png;
}

/* A server time, from a property change on our own window. */
static Time serverTime(void)
{
    XChangeProperty(dpy, win, aStamp, XA_STRING, 8, PropModeAppend, (const unsigned char*)"", 0);
    for (;;) {
        XEvent ev;
        XWindowEvent(dpy, win, PropertyChangeMask, &ev);
        if (ev.type == PropertyNotify && ev.xproperty.atom == aStamp)
            return ev.xproperty.time;
    }
}

static void answer(const XSelectionRequestEvent* req)
{
    XSelectionEvent reply;
    memset(&reply, 0, sizeof reply);
    reply.type = SelectionNotify;
    reply.display = req->display;
    reply.requestor = req->requestor;
    reply.selection = req->selection;
    reply.target = req->target;
    reply.time = req->time;
    reply.property = None;
    const Atom property = req->property != None ? req->property : req->target;
    const int stale = req->time != CurrentTime && req->time < ownedSince;
    if (!stale && req->selection == aClipboard) {
        if (req->target == aTargets) {
            Atom list[5];
            int n = 0;
            list[n++] = aTargets;
            list[n++] = aTimestamp;
            if (isPng) {
                list[n++] = aPng;
            } else {
                list[n++] = aUtf8;
                list[n++] = aTextPlainUtf8;
                list[n++] = aTextPlain;
            }
            XChangeProperty(dpy, req->requestor, property, XA_ATOM, 32, PropModeReplace,
                            (const unsigned char*)list, n);
            reply.property = property;
        } else if (req->target == aTimestamp) {
            long t = (long)ownedSince;
            XChangeProperty(dpy, req->requestor, property, XA_INTEGER, 32, PropModeReplace,
                            (const unsigned char*)&t, 1);
            reply.property = property;
        } else if ((isPng && req->target == aPng)
                   || (!isPng && (req->target == aUtf8 || req->target == aTextPlainUtf8
                                  || req->target == aTextPlain))) {
            XChangeProperty(dpy, req->requestor, property, req->target, 8, PropModeReplace,
                            content, (int)contentSize);
            reply.property = property;
        }
    }
    XSendEvent(dpy, req->requestor, False, NoEventMask, (XEvent*)&reply);
    XFlush(dpy);
    if (trace)
        fprintf(trace, "req time %lu target %lu prop %lu -> %s %d (since %lu)\n", req->time, req->target,
                req->property, reply.property == None ? "refused" : "served", current, ownedSince), fflush(trace);
}

/* Answers requests until the monotonic clock reaches untilNs (forever: 0). */
static void serve(long long untilNs)
{
    for (;;) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == SelectionRequest)
                answer(&ev.xselectionrequest);
        }
        int timeout = -1;
        if (untilNs) {
            long long left = untilNs - nowNs();
            if (left <= 0)
                return;
            timeout = (int)((left + 999999) / 1000000);
        }
        struct pollfd pfd = {ConnectionNumber(dpy), POLLIN, 0};
        poll(&pfd, 1, timeout);
    }
}

int main(int argc, char** argv)
{
    if (argc < 5 || (strcmp(argv[1], "text") && strcmp(argv[1], "png"))) {
        fprintf(stderr, "usage: %s text COUNT INTERVAL_MS PREFIX [SIZE] | png COUNT INTERVAL_MS W H\n", argv[0]);
        return 2;
    }
    isPng = strcmp(argv[1], "png") == 0;
    if (getenv("CB_BURST_TRACE"))
        trace = fopen(getenv("CB_BURST_TRACE"), "w");
    const int count = atoi(argv[2]);
    const int intervalMs = atoi(argv[3]);
    if (count <= 0 || intervalMs <= 0 || (isPng && argc < 6))
        return 2;
    dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "no display\n");
        return 1;
    }
    win = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(dpy, win, PropertyChangeMask);
    aClipboard = XInternAtom(dpy, "CLIPBOARD", False);
    aTargets = XInternAtom(dpy, "TARGETS", False);
    aTimestamp = XInternAtom(dpy, "TIMESTAMP", False);
    aUtf8 = XInternAtom(dpy, "UTF8_STRING", False);
    aTextPlainUtf8 = XInternAtom(dpy, "text/plain;charset=utf-8", False);
    aTextPlain = XInternAtom(dpy, "text/plain", False);
    aPng = XInternAtom(dpy, "image/png", False);
    aStamp = XInternAtom(dpy, "CB_BURST_STAMP", False);

    unsigned char** contents = calloc((size_t)count, sizeof *contents);
    size_t* sizes = calloc((size_t)count, sizeof *sizes);
    long long* setAt = calloc((size_t)count, sizeof *setAt);
    const size_t pad = (!isPng && argc > 5) ? (size_t)atol(argv[5]) : 0;
    for (int i = 0; i < count; ++i) {
        if (isPng) {
            contents[i] = makePng(atoi(argv[4]), atoi(argv[5]), i, &sizes[i]);
        } else {
            char head[512];
            int len = snprintf(head, sizeof head, "%s%d", argv[4], i);
            size_t total = (size_t)len > pad ? (size_t)len : pad;
            contents[i] = malloc(total);
            memcpy(contents[i], head, (size_t)len);
            if (total > (size_t)len)
                memset(contents[i] + len, '.', total - (size_t)len);
            sizes[i] = total;
        }
    }
    printf("READY\n");
    fflush(stdout);

    const long long start = nowNs();
    const long long interval = (long long)intervalMs * 1000000LL;
    for (int i = 0; i < count; ++i) {
        /* Each change is held for the whole interval, also when this program
         * itself was held up: a late change does not shorten the next. */
        if (i > 0)
            serve(setAt[i - 1] + interval);
        content = contents[i];
        contentSize = sizes[i];
        ownedSince = serverTime();
        current = i;
        setAt[i] = nowNs();
        XSetSelectionOwner(dpy, aClipboard, win, ownedSince);
        XFlush(dpy);
        if (trace)
            fprintf(trace, "set %d time %lu\n", i, ownedSince), fflush(trace);
    }
    serve(setAt[count - 1] + interval);
    printf("DONE %lld\n", (nowNs() - start) / 1000000LL);
    for (int i = 0; i < count; ++i)
        printf("SET %d %lld\n", i, setAt[i]);
    fflush(stdout);
    serve(0);
    return 0;
}
