// The stored password: sealed under a per-user key, unreadable elsewhere,
// and clear-text values of older data still used.
#include "store/ProtectedSecret.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace cb;

class ProtectedSecret : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", saved); }
    QTemporaryDir config;
    QByteArray saved;
};

TEST_F(ProtectedSecret, RoundTripsWithoutTheClearText)
{
    for (const QString& password : {QStringLiteral("hunter2"), QStringLiteral("p\u00e4ss w\u00f6rd \"'\r\n\U0001F511")}) {
        const QString stored = protectSecret(password);
        EXPECT_TRUE(stored.startsWith("cbsec1:"));
        EXPECT_FALSE(stored.contains(password));
        EXPECT_NE(protectSecret(password), stored); // a fresh nonce every time
        EXPECT_EQ(unprotectSecret(stored), password);
    }
}

TEST_F(ProtectedSecret, KeyFileIsTheUsersAlone)
{
    protectSecret("x");
    const QString keyPath = config.path() + "/Veldra/cuttlebox.key";
    EXPECT_EQ(secretKeyFilePath(), keyPath);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(keyPath).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    ASSERT_EQ(::stat(QFile::encodeName(config.path() + "/Veldra").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The same key serves later values.
    QFile f(keyPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    protectSecret("y");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(ProtectedSecret, EmptyLegacyAndForeignValues)
{
    EXPECT_EQ(protectSecret(""), "");
    EXPECT_EQ(unprotectSecret(""), "");
    EXPECT_EQ(unprotectSecret("old clear password"), "old clear password");
    EXPECT_EQ(unprotectSecret("cbsec1:not base64!!"), "");
    EXPECT_EQ(unprotectSecret("cbsec1:"), "");
    EXPECT_EQ(unprotectSecret("cbsec1:AAAA"), "");

    // Sealed under another account's key: unreadable here, read as no password.
    const QString foreign = protectSecret("theirs");
    ASSERT_TRUE(QFile::remove(secretKeyFilePath()));
    EXPECT_EQ(unprotectSecret(foreign), "");
    EXPECT_FALSE(QFileInfo::exists(secretKeyFilePath())); // reading makes no key
    const QString mine = protectSecret("mine");
    EXPECT_EQ(unprotectSecret(mine), "mine");
    EXPECT_EQ(unprotectSecret(foreign), "");
}
