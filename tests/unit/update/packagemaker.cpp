/*
 * Makes the update packages in memory. A key is read from the source tree or generated, sign()
 * makes a detached signature over the installer's bytes, signedInstaller() pairs the two as
 * entries, and zip() packs them. Failures are mostly reported as an empty result and not as an
 * error, so a missing key file ends up as an empty signature; callers should check the key first.
 */
#include "packagemaker.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QBuffer>
#include <QFile>

#include <sodium.h>
#include <zlib.h>

namespace PackageMaker {

namespace {
QByteArray fromHex(const QByteArray& hex)
{
    return QByteArray::fromHex(hex.trimmed());
}
} // namespace

QByteArray demoSecretKey()
{
    // The source folder comes from the environment. If it is unset or wrong, readFile() gives
    // nothing and the key is empty.
    return fromHex(readFile(qEnvironmentVariable("ZQ_SOURCE_DIR") +
                            QStringLiteral("/tests/fixtures/update/demo-update-key.secret")));
}

QByteArray newSecretKey()
{
    // sodium_init() may be called repeatedly: it returns 1 when the library is already set up, so
    // only a negative value is a failure.
    if (sodium_init() < 0)
        return QByteArray();
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    QByteArray sk(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_keypair(pk, reinterpret_cast<unsigned char*>(sk.data()));
    return sk;
}

QString publicKeyHex(const QByteArray& secretKey)
{
    // The library reads a fixed number of bytes through the bare pointer, so a shorter key would
    // be read past its end.
    if (secretKey.size() != int(crypto_sign_SECRETKEYBYTES))
        return QString();
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, '\0');
    crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char*>(pk.data()),
                                 reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return QString::fromLatin1(pk.toHex());
}

QByteArray sign(const QByteArray& data, const QByteArray& secretKey)
{
    if (sodium_init() < 0 || secretKey.size() != int(crypto_sign_SECRETKEYBYTES))
        return QByteArray();
    QByteArray signature(crypto_sign_BYTES, '\0');
    // The length is not asked for, as a detached signature fills the whole crypto_sign_BYTES.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(data.constData()),
                         static_cast<unsigned long long>(data.size()),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return signature;
}

QByteArray recordingInstaller()
{
    return readFile(qEnvironmentVariable("ZQ_SOURCE_DIR") +
                    QStringLiteral("/ui/update/demopackage/demo-installer.sh"));
}

QList<PackageEntry> signedInstaller(const QByteArray& installer, const QByteArray& secretKey)
{
    const QString name = QString::fromLatin1(installerName);
    // The installer is stored as a regular file with mode 755, while the signature keeps the
    // default 644.
    return {{name, installer, 0100755}, {name + QStringLiteral(".sig"), sign(installer, secretKey)}};
}

QByteArray zip(const QList<PackageEntry>& entries)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        QuaZip archive(&buffer);
        if (!archive.open(QuaZip::mdCreate))
            return QByteArray();
        for (const PackageEntry& e : entries) {
            QuaZipNewInfo info(e.name);
            // Zip keeps the Unix mode in the upper 16 bits: 0100755 is 0x81ED and becomes
            // 0x81ED0000.
            info.externalAttr = e.unixMode << 16;
            QuaZipFile file(&archive);
            if (!file.open(QIODevice::WriteOnly, info))
                return QByteArray();
            file.write(e.data);
            file.close();
        }
        // Closing writes the central directory, without which the buffer would not be a readable
        // zip.
        archive.close();
    }
    return buffer.data();
}

QByteArray zipWithDeclaredSize(const QString& name, const QByteArray& data, quint64 declaredSize)
{
    // Raw deflate of data, stored with whatever size and checksum we claim.
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    // deflateBound() gives the worst case, so the single call with Z_FINISH has room for all its
    // output; the array is then cut to what was used.
    QByteArray packed(int(deflateBound(&z, uLong(data.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = uInt(packed.size());
    deflate(&z, Z_FINISH);
    packed.resize(int(z.total_out));
    deflateEnd(&z);
    const quint32 crc =
        quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        QuaZip archive(&buffer);
        if (!archive.open(QuaZip::mdCreate))
            return QByteArray();
        QuaZipNewInfo info(name);
        info.externalAttr = quint32(0100644) << 16;
        info.uncompressedSize = ulong(declaredSize);
        QuaZipFile file(&archive);
        // The last argument selects raw mode: the bytes are stored as they are, with the size and
        // checksum given here. The checksum is that of the real data, so only the size can be
        // false.
        if (!file.open(QIODevice::WriteOnly, info, nullptr, crc, Z_DEFLATED, Z_DEFAULT_COMPRESSION, true))
            return QByteArray();
        file.write(packed);
        file.close();
        archive.close();
    }
    return buffer.data();
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A missing file and an empty one look the same to the caller.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace PackageMaker
