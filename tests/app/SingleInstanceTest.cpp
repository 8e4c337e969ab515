// The single-instance socket: only this user may reach it, and only the
// activate message wakes the running copy.
#include "app/SingleInstance.h"
#include "cli/CliProtocol.h"
#include "cli/InstanceSocket.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <atomic>
#include <thread>
#include <unistd.h>

#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace cb;

namespace {

bool sendRaw(const QByteArray& bytes)
{
    QLocalSocket socket;
    socket.connectToServer(singleInstanceSocketPath());
    if (!socket.waitForConnected(5000))
        return false;
    socket.write(bytes);
    const bool written = socket.waitForBytesWritten(5000);
    // The running copy answers by closing its end.
    cbtest::waitFor([&] { return socket.state() != QLocalSocket::ConnectedState; }, 2000);
    return written;
}

} // namespace

TEST(SingleInstanceSocket, OnlyThisUserAndOnlyTheActivateMessage)
{
    SingleInstance first;
    ASSERT_TRUE(first.claim());
    ASSERT_TRUE(first.listen());
    SingleInstance second;
    EXPECT_FALSE(second.claim());

    // The socket file gives no access to the group or to others.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(singleInstanceSocketPath()).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & (S_IRWXG | S_IRWXO), 0u);
    EXPECT_EQ(st.st_uid, ::getuid());

    QSignalSpy woken(&first, &SingleInstance::activationRequested);
    for (const QByteArray& junk : {QByteArray("hello\n"), QByteArray("Cuttlebox_Activate\n"),
                                   QByteArray(4096, '\0'), QByteArray("cuttlebox_activate_message\n")}) {
        ASSERT_TRUE(sendRaw(junk));
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(cbtest::waitFor([&] { return woken.count() > 0; }, 300));
    EXPECT_EQ(woken.count(), 0);

    EXPECT_TRUE(SingleInstance::notifyRunningInstance(5000));
    EXPECT_TRUE(cbtest::waitFor([&] { return woken.count() == 1; }));
}

// The command requests on the same socket, through the command line's own
// client code: answered by the handler; clients that send garbage, too much
// or nothing, or that belong to another user, get a bounded answer or are
// dropped, and the program's loop never waits on them.
namespace {

struct Exchange {
    cb::cli::InstanceConnection::State state;
    std::optional<QJsonObject> answer;
};

// The client blocks: it runs beside the event loop that serves it.
Exchange exchange(const QByteArray& bytes)
{
    Exchange result;
    std::atomic<bool> done{false};
    std::thread client([&] {
        cb::cli::InstanceConnection c;
        result.state = c.connect(singleInstanceSocketPath(), 2000);
        if (result.state == cb::cli::InstanceConnection::State::Connected && c.send(bytes, 2000))
            result.answer = c.receive(10000);
        done = true;
    });
    cbtest::waitFor([&] { return done.load(); }, 15000);
    client.join();
    return result;
}

} // namespace

TEST(SingleInstanceSocket, CommandRequestsAreAnsweredAndBadClientsDropped)
{
    SingleInstance server;
    ASSERT_TRUE(server.claim());
    ASSERT_TRUE(server.listen());
    server.setRequestTimeout(300);
    QList<QJsonObject> seen;
    server.setCommandHandler([&](const QJsonObject& request) {
        seen << request;
        return cb::cli::answerOk({{"echo", request.value("cmd")}});
    });
    QSignalSpy woken(&server, &SingleInstance::activationRequested);

    const Exchange good = exchange(cb::cli::encodeFrame(cb::cli::request("count", {})));
    ASSERT_TRUE(good.answer);
    EXPECT_TRUE(good.answer->value("ok").toBool());
    EXPECT_EQ(good.answer->value("echo").toString(), "count");
    ASSERT_EQ(seen.size(), 1);

    struct Bad {
        const char* what;
        QByteArray bytes;
        int code; // the answer's code; 0: dropped without an answer
    };
    QByteArray huge(4, '\0');
    huge[0] = char(0x7f);
    const Bad cases[] = {
        {"nothing at all", {}, 0},
        {"a truncated frame", cb::cli::encodeFrame(cb::cli::request("list", {})).left(9), 0},
        {"a length past the limit", huge + "{}", cb::cli::Usage},
        {"not JSON", QByteArray("\0\0\0\4nope", 8), cb::cli::Usage},
        {"a JSON array", QByteArray("\0\0\0\2[]", 6), cb::cli::Usage},
        {"another protocol version", cb::cli::encodeFrame({{"v", 99}, {"cmd", "list"}}), cb::cli::Usage},
        {"the start of the wake-up line", QByteArray("Cuttlebox_Act"), 0},
    };
    for (const Bad& c : cases) {
        QElapsedTimer t;
        t.start();
        const Exchange e = exchange(c.bytes);
        EXPECT_LT(t.elapsed(), 5000) << c.what;
        if (c.code) {
            ASSERT_TRUE(e.answer) << c.what;
            EXPECT_FALSE(e.answer->value("ok").toBool()) << c.what;
            EXPECT_EQ(e.answer->value("code").toInt(), c.code) << c.what;
        } else {
            EXPECT_FALSE(e.answer) << c.what;
        }
    }
    EXPECT_EQ(seen.size(), 1) << "no bad request reached the handler";
    EXPECT_EQ(woken.count(), 0);
    EXPECT_TRUE(cbtest::waitFor([&] { return server.openConnections() == 0; }, 3000));

    // Another user's client is refused before anything it sends is read.
    server.setAllowedUser(::getuid() + 1);
    const Exchange stranger = exchange(cb::cli::encodeFrame(cb::cli::request("list", {})));
    ASSERT_TRUE(stranger.answer);
    EXPECT_EQ(stranger.answer->value("code").toInt(), cb::cli::Refused);
    EXPECT_EQ(seen.size(), 1);
    server.setAllowedUser(::getuid());

    // And a plain second start still wakes the window.
    EXPECT_TRUE(SingleInstance::notifyRunningInstance(5000));
    EXPECT_TRUE(cbtest::waitFor([&] { return woken.count() == 1; }));
}
