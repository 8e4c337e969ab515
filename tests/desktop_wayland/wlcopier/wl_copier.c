/* cb_wl_copier: another program on a Wayland desktop taking the clipboard
 * through data-control, as clipboard tools do (no window, no focus).
 *   cb_wl_copier offer TYPE=FILE...      offers every type at once, each with
 *                                         the file's bytes; prints OFFERED once
 *                                         the compositor holds it, ends when
 *                                         another client takes the clipboard
 *   cb_wl_copier burst PREFIX COUNT MS   COUNT texts PREFIX0, PREFIX1... one
 *                                         every MS milliseconds, each answered
 *                                         at once; prints DONE after the last
 *   cb_wl_copier stall TYPE              offers TYPE and never writes nor
 *                                         closes what it is asked for
 *   cb_wl_copier types N                 offers N types text/x-cb-0... and
 *                                         text/plain;charset=utf-8 ("many")
 *   cb_wl_copier series TYPE=FILE        prints READY; then for every line read
 *                                         on standard input takes the clipboard
 *                                         anew (@N@ in the file replaced by a
 *                                         counter) and prints SET <ns>, the
 *                                         CLOCK_MONOTONIC time it did */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include "wlr-data-control-unstable-v1-client-protocol.h"

static struct zwlr_data_control_manager_v1* manager;
static struct wl_seat* seat;
static struct zwlr_data_control_device_v1* device;
static int live_sources;
static int stall;

struct item {
    char* type;
    char* data;
    size_t size;
};
struct source {
    struct item* items;
    int count;
};

static void global(void* data, struct wl_registry* r, uint32_t name, const char* iface, uint32_t version)
{
    (void)data;
    if (!strcmp(iface, zwlr_data_control_manager_v1_interface.name))
        manager = wl_registry_bind(r, name, &zwlr_data_control_manager_v1_interface, version < 2 ? version : 2);
    else if (!strcmp(iface, wl_seat_interface.name) && !seat)
        seat = wl_registry_bind(r, name, &wl_seat_interface, 1);
}
static void global_remove(void* data, struct wl_registry* r, uint32_t name)
{
    (void)data, (void)r, (void)name;
}
static const struct wl_registry_listener registry_listener = {global, global_remove};

static void send_data(void* data, struct zwlr_data_control_source_v1* s, const char* type, int32_t fd)
{
    (void)s;
    struct source* src = data;
    if (stall)
        return; /* the reader waits forever: fd is never written nor closed */
    for (int i = 0; i < src->count; ++i)
        if (!strcmp(src->items[i].type, type)) {
            size_t done = 0;
            while (done < src->items[i].size) {
                ssize_t n = write(fd, src->items[i].data + done, src->items[i].size - done);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                done += (size_t)n;
            }
            break;
        }
    close(fd);
}
static void cancelled(void* data, struct zwlr_data_control_source_v1* s)
{
    struct source* src = data;
    for (int i = 0; i < src->count; ++i) {
        free(src->items[i].type);
        free(src->items[i].data);
    }
    free(src->items);
    free(src);
    zwlr_data_control_source_v1_destroy(s);
    --live_sources;
}
static const struct zwlr_data_control_source_v1_listener source_listener = {send_data, cancelled};

static void set_selection(struct source* src)
{
    struct zwlr_data_control_source_v1* s = zwlr_data_control_manager_v1_create_data_source(manager);
    zwlr_data_control_source_v1_add_listener(s, &source_listener, src);
    for (int i = 0; i < src->count; ++i)
        zwlr_data_control_source_v1_offer(s, src->items[i].type);
    zwlr_data_control_device_v1_set_selection(device, s);
    ++live_sources;
}

static char* read_file(const char* path, size_t* size)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return NULL;
    fseek(f, 0, SEEK_END);
    long n = ftell(f);
    fseek(f, 0, SEEK_SET);
    char* buf = malloc((size_t)n + 1);
    *size = fread(buf, 1, (size_t)n, f);
    fclose(f);
    return buf;
}

static long long now_ns(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

static double now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

/* Handles events until the deadline (ms on the monotonic clock); -1: none. */
static int pump(struct wl_display* d, double until)
{
    for (;;) {
        while (wl_display_prepare_read(d) != 0)
            if (wl_display_dispatch_pending(d) < 0)
                return -1;
        wl_display_flush(d);
        int wait = -1;
        if (until >= 0) {
            double left = until - now_ms();
            if (left <= 0) {
                wl_display_cancel_read(d);
                return 0;
            }
            wait = (int)left + 1;
        }
        struct pollfd p = {wl_display_get_fd(d), POLLIN, 0};
        if (poll(&p, 1, wait) > 0) {
            if (wl_display_read_events(d) < 0)
                return -1;
        } else {
            wl_display_cancel_read(d);
        }
        if (wl_display_dispatch_pending(d) < 0)
            return -1;
        if (until < 0 && live_sources == 0)
            return 0;
    }
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: cb_wl_copier offer TYPE=FILE... | burst PREFIX COUNT MS | stall TYPE | types N\n");
        return 2;
    }
    struct wl_display* d = wl_display_connect(NULL);
    if (!d) {
        fprintf(stderr, "cb_wl_copier: no Wayland display\n");
        return 1;
    }
    struct wl_registry* r = wl_display_get_registry(d);
    wl_registry_add_listener(r, &registry_listener, NULL);
    wl_display_roundtrip(d);
    if (!manager || !seat) {
        fprintf(stderr, "cb_wl_copier: no data-control\n");
        return 1;
    }
    device = zwlr_data_control_manager_v1_get_data_device(manager, seat);
    setvbuf(stdout, NULL, _IOLBF, 0);

    if (!strcmp(argv[1], "offer") || !strcmp(argv[1], "stall") || !strcmp(argv[1], "types")) {
        struct source* src = calloc(1, sizeof *src);
        if (!strcmp(argv[1], "types")) {
            int n = atoi(argv[2]);
            src->items = calloc((size_t)n + 1, sizeof *src->items);
            for (int i = 0; i < n; ++i) {
                char name[64];
                snprintf(name, sizeof name, "text/x-cb-%d", i);
                src->items[i] = (struct item){strdup(name), strdup("x"), 1};
            }
            src->items[n] = (struct item){strdup("text/plain;charset=utf-8"), strdup("many"), 4};
            src->count = n + 1;
        } else {
            stall = !strcmp(argv[1], "stall");
            src->items = calloc((size_t)argc, sizeof *src->items);
            for (int i = 2; i < argc; ++i) {
                /* The last '=': types may hold one (charset=utf-8), paths not. */
                char* eq = stall ? NULL : strrchr(argv[i], '=');
                struct item* it = &src->items[src->count++];
                it->type = strndup(argv[i], eq ? (size_t)(eq - argv[i]) : strlen(argv[i]));
                it->data = eq ? read_file(eq + 1, &it->size) : strdup("");
                if (!it->data) {
                    fprintf(stderr, "cb_wl_copier: cannot read %s\n", eq + 1);
                    return 1;
                }
            }
        }
        set_selection(src);
        wl_display_roundtrip(d);
        printf("OFFERED\n");
        return pump(d, -1) < 0 ? 1 : 0;
    }
    if (!strcmp(argv[1], "burst") && argc >= 5) {
        const char* prefix = argv[2];
        int count = atoi(argv[3]);
        double interval = atof(argv[4]);
        double next = now_ms();
        for (int i = 0; i < count; ++i) {
            struct source* src = calloc(1, sizeof *src);
            char text[256];
            int n = snprintf(text, sizeof text, "%s%d", prefix, i);
            src->items = calloc(2, sizeof *src->items);
            src->items[0] = (struct item){strdup("text/plain;charset=utf-8"), strndup(text, (size_t)n), (size_t)n};
            src->items[1] = (struct item){strdup("text/plain"), strndup(text, (size_t)n), (size_t)n};
            src->count = 2;
            set_selection(src);
            next += interval;
            if (pump(d, next) < 0)
                return 1;
        }
        /* Serve the last one until readers had their turn. */
        pump(d, now_ms() + 1000);
        printf("DONE\n");
        return 0;
    }
    if (!strcmp(argv[1], "series")) {
        char* eq = strrchr(argv[2], '=');
        if (!eq)
            return 2;
        char* type = strndup(argv[2], (size_t)(eq - argv[2]));
        size_t size = 0;
        char* templ = read_file(eq + 1, &size);
        if (!templ)
            return 1;
        printf("READY\n");
        char line[64];
        for (int n = 0;; ++n) {
            /* Serve what is asked while waiting for the next line. */
            struct pollfd p[2] = {{0, POLLIN, 0}, {wl_display_get_fd(d), POLLIN, 0}};
            while (wl_display_prepare_read(d) != 0)
                wl_display_dispatch_pending(d);
            wl_display_flush(d);
            poll(p, 2, -1);
            if (p[1].revents & POLLIN)
                wl_display_read_events(d);
            else
                wl_display_cancel_read(d);
            wl_display_dispatch_pending(d);
            if (!(p[0].revents & (POLLIN | POLLHUP)))
                continue;
            if (!fgets(line, sizeof line, stdin))
                return 0;
            char number[16];
            int digits = snprintf(number, sizeof number, "%d", n);
            struct source* src = calloc(1, sizeof *src);
            src->items = calloc(1, sizeof *src->items);
            char* data = malloc(size + 16);
            size_t out = 0;
            for (size_t i = 0; i < size; ++i) {
                if (i + 3 <= size && !memcmp(templ + i, "@N@", 3)) {
                    memcpy(data + out, number, (size_t)digits);
                    out += (size_t)digits;
                    i += 2;
                } else {
                    data[out++] = templ[i];
                }
            }
            src->items[0] = (struct item){strdup(type), data, out};
            src->count = 1;
            long long at = now_ns();
            set_selection(src);
            wl_display_flush(d);
            printf("SET %lld\n", at);
        }
    }
    fprintf(stderr, "cb_wl_copier: unknown mode %s\n", argv[1]);
    return 2;
}
