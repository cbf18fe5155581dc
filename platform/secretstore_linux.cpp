#include "secretstore.h"

#include "privatefiles.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <sodium.h>

namespace {

QMutex& storeMutex()
{
    static QMutex mutex;
    return mutex;
}

QString& overriddenPath()
{
    static QString path;
    return path;
}

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QByteArray readKey(const QString& path)
{
    QByteArray key;
    if (!readPrivateFile(path, crypto_secretbox_KEYBYTES, &key) ||
        key.size() != int(crypto_secretbox_KEYBYTES))
        return QByteArray();
    // A key file restored from a backup or copied by hand may have come back readable by
    // others; it is the user's alone again before it is used.
    ensurePrivateFile(path);
    return key;
}

QByteArray createKey(const QString& path)
{
    if (!ensurePrivateDir(QFileInfo(path).absolutePath()))
        return QByteArray();
    QByteArray key(int(crypto_secretbox_KEYBYTES), '\0');
    randombytes_buf(key.data(), size_t(key.size()));
    // A damaged key (a link, a FIFO, junk) is removed as an entry, never through it; the
    // new file is 0600 before the key is written into it.
    QFile::remove(path);
    if (!writePrivateFile(path, key))
        return QByteArray();
    return key;
}

} // namespace

namespace SecretStore {

void setKeyFilePath(const QString& path)
{
    QMutexLocker lock(&storeMutex());
    overriddenPath() = path;
}

QString keyFilePath()
{
    QMutexLocker lock(&storeMutex());
    if (!overriddenPath().isEmpty())
        return overriddenPath();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/User.key");
}

QByteArray protect(const QByteArray& data)
{
    if (!sodiumReady())
        return QByteArray();
    const QString path = keyFilePath();
    QMutexLocker lock(&storeMutex());
    QByteArray key = readKey(path);
    if (key.isEmpty())
        key = createKey(path);
    if (key.isEmpty())
        return QByteArray();

    QByteArray out(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + data.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(data.constData()),
                          static_cast<unsigned long long>(data.size()), nonce,
                          reinterpret_cast<const unsigned char*>(key.constData()));
    sodium_memzero(key.data(), size_t(key.size()));
    return out;
}

bool unprotect(const QByteArray& protectedData, QByteArray* data)
{
    if (data)
        data->clear();
    if (!sodiumReady())
        return false;
    const int minimum = int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    if (protectedData.size() < minimum)
        return false;
    const QString path = keyFilePath();
    QByteArray key;
    {
        QMutexLocker lock(&storeMutex());
        key = readKey(path);
    }
    if (key.isEmpty())
        return false;

    QByteArray plain(protectedData.size() - minimum, '\0');
    const auto* nonce = reinterpret_cast<const unsigned char*>(protectedData.constData());
    const int ok = crypto_secretbox_open_easy(
        reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
        static_cast<unsigned long long>(protectedData.size()) - crypto_secretbox_NONCEBYTES, nonce,
        reinterpret_cast<const unsigned char*>(key.constData()));
    sodium_memzero(key.data(), size_t(key.size()));
    if (ok != 0)
        return false;
    if (data)
        *data = plain;
    return true;
}

} // namespace SecretStore
