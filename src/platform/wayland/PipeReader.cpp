#include "platform/wayland/PipeReader.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace cb::wayland {

void readPipes(QList<PipeRead>& reads, const PipeLimits& limits, int extraFd, const std::function<void()>& between)
{
    struct Open {
        int index;
        QByteArray bytes;
        QDeadlineTimer idle;
    };
    std::vector<Open> open;
    for (int i = 0; i < reads.size(); ++i) {
        if (reads[i].fd < 0)
            continue;
        fcntl(reads[i].fd, F_SETFL, fcntl(reads[i].fd, F_GETFL) | O_NONBLOCK);
        open.push_back({i, {}, QDeadlineTimer(limits.idleMs)});
    }
    QDeadlineTimer deadline(limits.deadlineMs);
    qint64 extendedMs = 0;
    char buf[65536];
    auto finish = [&](size_t at, std::optional<QByteArray> result) {
        PipeRead& r = reads[open[at].index];
        ::close(r.fd);
        r.fd = -1;
        r.result = std::move(result);
        open.erase(open.begin() + qsizetype(at));
    };
    while (!open.empty()) {
        qint64 wait = deadline.remainingTime();
        for (const Open& o : open)
            wait = std::min(wait, o.idle.remainingTime());
        if (wait <= 0) {
            // Whatever has not ended by now is given up.
            for (size_t i = open.size(); i-- > 0;)
                if (deadline.hasExpired() || open[i].idle.hasExpired())
                    finish(i, std::nullopt);
            continue;
        }
        std::vector<pollfd> fds;
        for (const Open& o : open)
            fds.push_back({reads[o.index].fd, POLLIN, 0});
        if (extraFd >= 0)
            fds.push_back({extraFd, POLLIN, 0});
        const int n = ::poll(fds.data(), nfds_t(fds.size()), int(std::min<qint64>(wait, 1000)));
        if (n < 0 && errno != EINTR)
            break;
        if (extraFd >= 0 && (fds.back().revents & POLLIN) && between)
            between();
        for (size_t i = open.size(); i-- > 0;) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            Open& o = open[i];
            bool ended = false, failed = false;
            for (;;) {
                const ssize_t got = ::read(reads[o.index].fd, buf, sizeof buf);
                if (got > 0) {
                    o.bytes.append(buf, got);
                    if (o.bytes.size() > limits.maxBytes) {
                        failed = true;
                        break;
                    }
                    continue;
                }
                if (got == 0)
                    ended = true;
                else if (errno != EAGAIN && errno != EINTR)
                    failed = true;
                break;
            }
            if (failed) {
                finish(i, std::nullopt);
            } else if (ended) {
                finish(i, std::move(o.bytes));
            } else {
                o.idle = QDeadlineTimer(limits.idleMs);
                // Large transfers get longer, up to four times the deadline.
                const qint64 allowance = std::min<qint64>(o.bytes.size() / (8 << 20) * 1000, 3ll * limits.deadlineMs);
                if (allowance > extendedMs) {
                    deadline = QDeadlineTimer(deadline.remainingTime() + (allowance - extendedMs));
                    extendedMs = allowance;
                }
            }
        }
    }
    for (PipeRead& r : reads)
        if (r.fd >= 0) {
            ::close(r.fd);
            r.fd = -1;
        }
}

} // namespace cb::wayland
