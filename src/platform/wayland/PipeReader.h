#pragma once
// Reads what a clipboard owner writes into pipes, several at once, with a
// bounded wait: an owner that never writes costs the inactivity timeout, one
// that never closes the overall deadline; a transfer longer than the limit
// is abandoned as it arrives.
#include <QByteArray>
#include <QList>
#include <functional>
#include <optional>

namespace cb::wayland {

struct PipeRead {
    int fd = -1;                      // read end, closed by readPipes
    std::optional<QByteArray> result; // nullopt: timed out, too long or failed
};

struct PipeLimits {
    qint64 maxBytes = 64ll * 1024 * 1024;
    int idleMs = 1000;      // longest wait for the next bytes
    int deadlineMs = 4000;  // the whole transfer (plus a second per 8 MB, up to four times it)
};

// Reads every pipe to its end. between() runs whenever the wait is
// interrupted by extraFd becoming readable (another connection's events).
void readPipes(QList<PipeRead>& reads, const PipeLimits& limits, int extraFd = -1,
               const std::function<void()>& between = {});

} // namespace cb::wayland
