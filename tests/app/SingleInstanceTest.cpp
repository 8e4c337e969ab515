// The single-instance socket: only this user may reach it, and only the
// activate message wakes the running copy.
#include "app/SingleInstance.h"
#include "TestSupport.h"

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
