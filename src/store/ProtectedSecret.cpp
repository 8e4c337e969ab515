#include "store/ProtectedSecret.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cb {

namespace {

const QString kMarker = QStringLiteral("cbsec1:");
constexpr size_t kKeyBytes = crypto_secretbox_KEYBYTES;

void ensureSodium()
{
    static const int ready = sodium_init();
    if (ready < 0)
        throw SecretError("The encryption library could not be initialised.");
}

// Key material in a buffer that is wiped when it goes.
struct Key {
    unsigned char bytes[kKeyBytes];
    Key() { sodium_memzero(bytes, sizeof bytes); }
    ~Key() { sodium_memzero(bytes, sizeof bytes); }
};

bool readKey(const QByteArray& path, Key& key)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == off_t(kKeyBytes);
    if (ok) {
        size_t got = 0;
        while (got < kKeyBytes) {
            const ssize_t n = ::read(fd, key.bytes + got, kKeyBytes - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += size_t(n);
        }
        ok = got == kKeyBytes;
    }
    ::close(fd);
    return ok;
}

// Creates the key file, exclusively; false when it already exists.
bool createKey(const QByteArray& path, Key& key)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        throw SecretError(QStringLiteral("Cannot create the key file %1: %2")
                              .arg(QString::fromLocal8Bit(path), QString::fromLocal8Bit(std::strerror(errno)))
                              .toStdString());
    }
    randombytes_buf(key.bytes, kKeyBytes);
    size_t put = 0;
    bool ok = true;
    while (put < kKeyBytes) {
        const ssize_t n = ::write(fd, key.bytes + put, kKeyBytes - put);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        put += size_t(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        ::unlink(path.constData());
        throw SecretError(
            QStringLiteral("Cannot write the key file %1").arg(QString::fromLocal8Bit(path)).toStdString());
    }
    return true;
}

} // namespace

QString secretKeyFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Veldra/cuttlebox.key");
}

bool isProtectedSecret(const QString& stored)
{
    return stored.startsWith(kMarker);
}

QString protectSecret(const QString& password)
{
    if (password.isEmpty())
        return QString();
    ensureSodium();

    const QString keyPath = secretKeyFilePath();
    const QString folder = QFileInfo(keyPath).absolutePath();
    if (!QDir(folder).exists()) {
        QDir().mkpath(QFileInfo(folder).absolutePath());
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
            throw SecretError(QStringLiteral("Cannot create the folder %1").arg(folder).toStdString());
    }
    const QByteArray path = QFile::encodeName(keyPath);
    Key key;
    if (!readKey(path, key) && !createKey(path, key) && !readKey(path, key))
        throw SecretError(QStringLiteral("The key file %1 cannot be read").arg(keyPath).toStdString());

    QByteArray plain = password.toUtf8();
    QByteArray sealed(qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.constData()),
                          quint64(plain.size()), nonce, key.bytes);
    sodium_memzero(plain.data(), size_t(plain.size()));
    return kMarker + QString::fromLatin1(sealed.toBase64());
}

QString unprotectSecret(const QString& stored)
{
    if (stored.isEmpty())
        return QString();
    if (!isProtectedSecret(stored))
        return stored; // clear text left by older data
    if (sodium_init() < 0)
        return QString();

    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kMarker.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return QString();
    const QByteArray& sealed = *decoded;
    constexpr qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (sealed.size() < overhead)
        return QString();

    Key key;
    if (!readKey(QFile::encodeName(secretKeyFilePath()), key))
        return QString();
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    QByteArray plain(sealed.size() - overhead, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   quint64(sealed.size() - crypto_secretbox_NONCEBYTES), nonce, key.bytes)
        != 0)
        return QString(); // sealed under another key: the password is gone
    const QString password = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), size_t(plain.size()));
    return password;
}

} // namespace cb
