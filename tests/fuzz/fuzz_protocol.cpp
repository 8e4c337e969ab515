// The single-instance socket's command server under random clients, with
// AddressSanitizer and UBSan: random bytes, truncated and damaged frames,
// lengths past the limit, clients that hang up early or send nothing. Each
// client gets an answer or is dropped within a bounded time, only whole requests of
// this protocol version reach the handler, every connection is released, and a good request is
// still answered at the end. Runs for the seconds given (default 10).
#include "app/SingleInstance.h"
#include "cli/CliProtocol.h"
#include "cli/InstanceSocket.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <random>
#include <thread>

using namespace cb;

namespace {

constexpr int kRequestTimeoutMs = 150;

QByteArray randomBytes(std::mt19937& rng, int maxLength)
{
    QByteArray b(int(rng() % (maxLength + 1)), Qt::Uninitialized);
    for (char& c : b)
        c = char(rng());
    return b;
}

QByteArray goodFrame(std::mt19937& rng)
{
    QJsonObject args{{"id", qint64(rng() % 1000)}, {"text", QString::fromLatin1(randomBytes(rng, 40).toBase64())}};
    return cli::encodeFrame(cli::request(rng() % 2 ? "list" : "show", args));
}

// One client; returns false when the server misbehaved.
bool oneClient(std::mt19937& rng, std::atomic<int>& answered)
{
    QByteArray bytes;
    bool valid = false;
    switch (rng() % 7) {
    case 0: bytes = randomBytes(rng, 300); break;
    case 1: { // truncated
        const QByteArray f = goodFrame(rng);
        bytes = f.left(int(rng() % f.size()));
        break;
    }
    case 2: { // damaged
        bytes = goodFrame(rng);
        for (int i = 0, n = int(rng() % 4) + 1; i < n; ++i)
            bytes[int(rng() % bytes.size())] = char(rng());
        break;
    }
    case 3: { // a huge announced length, then a little
        bytes = QByteArray(4, '\0');
        const quint32 len = quint32(cli::kMaxRequestBytes) + rng() % 100000;
        bytes[0] = char(len >> 24);
        bytes[1] = char(len >> 16);
        bytes[2] = char(len >> 8);
        bytes[3] = char(len);
        bytes += randomBytes(rng, 50);
        break;
    }
    case 4: bytes = QByteArray(kActivateMessage).left(int(rng() % 20)); break; // the wake-up line's start
    case 5: { // JSON of another shape
        static const char* const shapes[] = {"[]", "1", "\"x\"", "{\"v\":1}", "{\"v\":1,\"cmd\":5,\"args\":[]}",
                                             "{\"v\":2,\"cmd\":\"list\"}", "null", "{"};
        const QByteArray body(shapes[rng() % 8]);
        bytes = QByteArray(4, '\0');
        bytes[3] = char(body.size());
        bytes += body;
        break;
    }
    default:
        bytes = goodFrame(rng);
        valid = true;
    }
    const bool hangUp = !valid && rng() % 4 == 0;
    cli::InstanceConnection c;
    if (c.connect(singleInstanceSocketPath(), 2000) != cli::InstanceConnection::State::Connected)
        return false;
    QElapsedTimer t;
    t.start();
    c.send(bytes, 2000);
    if (hangUp)
        return true;
    const std::optional<QJsonObject> answer = c.receive(5000);
    if (t.elapsed() > 3000) {
        std::fprintf(stderr, "a client waited %lld ms\n", t.elapsed());
        return false;
    }
    if (valid && (!answer || answer->value("echo").toString().isEmpty())) {
        std::fprintf(stderr, "a good request was not answered\n");
        return false;
    }
    if (answer)
        ++answered;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;

    SingleInstance server;
    if (!server.claim() || !server.listen()) {
        std::fprintf(stderr, "cannot listen\n");
        return 1;
    }
    server.setRequestTimeout(kRequestTimeoutMs);
    std::atomic<int> handled{0}, bad{0};
    server.setCommandHandler([&](const QJsonObject& request) {
        // Only whole frames of this protocol version get this far.
        const QString cmd = request.value("cmd").toString();
        if (request.value("v").toInt() != cli::kProtocolVersion)
            ++bad;
        ++handled;
        return cli::answerOk({{"echo", cmd}});
    });

    std::atomic<bool> failed{false}, done{false};
    std::atomic<int> clients{0}, answered{0};
    // Two clients at a time, each on its own thread, against the one loop.
    auto worker = [&](unsigned seed) {
        std::mt19937 rng(seed);
        QElapsedTimer t;
        t.start();
        while (!failed && t.elapsed() < seconds * 1000) {
            if (!oneClient(rng, answered))
                failed = true;
            ++clients;
        }
    };
    std::thread a(worker, 20261217u), b(worker, 4242u);
    std::thread watcher([&] {
        a.join();
        b.join();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    watcher.join();

    // Every connection released (the dropped ones after their deadline).
    QElapsedTimer settle;
    settle.start();
    while (server.openConnections() > 0 && settle.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    // And the server still answers.
    std::atomic<bool> lastOk{false}, lastDone{false};
    std::thread final([&] {
        cli::InstanceConnection c;
        if (c.connect(singleInstanceSocketPath(), 2000) == cli::InstanceConnection::State::Connected &&
            c.send(cli::encodeFrame(cli::request("list", {})), 2000))
            lastOk = c.receive(5000).has_value();
        lastDone = true;
    });
    while (!lastDone)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    final.join();

    std::printf("%d clients, %d answered, %d requests handled, %d connections left\n", clients.load(),
                answered.load(), handled.load(), server.openConnections());
    if (failed || bad > 0 || !lastOk || server.openConnections() != 0) {
        std::printf("0 passed, 1 failed\n");
        return 1;
    }
    std::printf("1 passed, 0 failed\n");
    return 0;
}
