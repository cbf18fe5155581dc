/*
 * Wraps libsodium calls so that callers deal in printable strings only: hex, digits, short codes
 * and encoded password hashes. init() has to succeed before anything else here is used, since it
 * sets up the library's random generator.
 */
#include "platformcrypto.h"

#include <QByteArray>

#include <sodium.h>

bool PlatformCrypto::init()
{
    // sodium_init() returns 1 when it has already run, so a repeated call still counts as success.
    return sodium_init() >= 0;
}

QString PlatformCrypto::randomHex(int bytes)
{
    QByteArray raw(bytes, '\0');
    randombytes_buf(raw.data(), size_t(raw.size()));
    return QString::fromLatin1(raw.toHex());
}

QString PlatformCrypto::randomDigits(int count)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s.append(QChar('0' + int(randombytes_uniform(10))));
    return s;
}

QString PlatformCrypto::randomShortCode(int count)
{
    // 32 characters, without l, o, 0 and 1, which are easily misread.
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyz23456789";
    QString s;
    for (int i = 0; i < count; ++i)
        s.append(QChar(alphabet[randombytes_uniform(sizeof(alphabet) - 1)]));
    return s;
}

QString PlatformCrypto::digest(const QString& token)
{
    // No key goes in, so equal tokens give equal digests and a stored one can be found by
    // comparing.
    const QByteArray in = token.toUtf8();
    unsigned char out[32];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(in.constData()),
                       size_t(in.size()), nullptr, 0);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), sizeof out).toHex());
}

namespace {

QString hashWithCost(const QString& password, unsigned long long opsLimit, size_t memLimit)
{
    const QByteArray in = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Fails when the memory cannot be had; the empty result is one that checkPassword() refuses.
    if (crypto_pwhash_str(out, in.constData(), size_t(in.size()), opsLimit, memLimit) != 0)
        return QString();
    return QString::fromLatin1(out);
}

} // namespace

QString PlatformCrypto::hashPassword(const QString& password)
{
    return hashWithCost(password, crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
}

QString PlatformCrypto::hashDemoPassword(const QString& password)
{
    return hashWithCost(password, crypto_pwhash_OPSLIMIT_MIN, 8u * 1024 * 1024);
}

bool PlatformCrypto::checkPassword(const QString& hash, const QString& password)
{
    const QByteArray h = hash.toLatin1();
    const QByteArray in = password.toUtf8();
    if (h.isEmpty())
        return false;
    return crypto_pwhash_str_verify(h.constData(), in.constData(), size_t(in.size())) == 0;
}
