/*
 * Checks an installer in a fixed order: the library, the key, the installer file, its signature
 * file, and last the signature over the mapped bytes. The first step that fails decides the
 * result, so a caller learns of the earliest problem only. Nothing is kept between calls, and the
 * mapping ends with the local QFile.
 */
#include "installerverifier.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

namespace InstallerVerifier {

namespace {
// Far above any real installer; keeps a bogus file from being mapped whole.
constexpr qint64 maxInstallerBytes = qint64(2) * 1024 * 1024 * 1024;
} // namespace

QString signaturePath(const QString& installerPath)
{
    return installerPath + QStringLiteral(".sig");
}

Result verify(const QString& installerPath, const QString& publicKeyHex)
{
    if (sodium_init() < 0)
        return Result::Unreadable;

    // White space around the setting is dropped first. The rest must be 64 characters that
    // sodium_hex2bin turns into exactly 32 key bytes; one wrong digit gives BadPublicKey.
    const QByteArray keyHex = publicKeyHex.trimmed().toLatin1();
    unsigned char key[crypto_sign_PUBLICKEYBYTES];
    size_t keyLength = 0;
    if (keyHex.size() != int(2 * crypto_sign_PUBLICKEYBYTES) ||
        sodium_hex2bin(key, sizeof key, keyHex.constData(), size_t(keyHex.size()), nullptr, &keyLength,
                       nullptr) != 0 ||
        keyLength != sizeof key)
        return Result::BadPublicKey;

    const QFileInfo installerInfo(installerPath);
    if (!installerInfo.isFile())
        return Result::InstallerMissing;
    // A file of exactly 2147483648 bytes still passes; one byte more is refused before anything is
    // mapped.
    if (installerInfo.size() > maxInstallerBytes)
        return Result::TooLarge;

    QFile signatureFile(signaturePath(installerPath));
    if (!QFileInfo(signatureFile.fileName()).isFile())
        return Result::SignatureMissing;
    if (!signatureFile.open(QIODevice::ReadOnly))
        return Result::Unreadable;
    // One byte more than a signature tells a long file from a right one.
    const QByteArray signature = signatureFile.read(crypto_sign_BYTES + 1);
    // A 70-byte file gives 65 bytes here and an empty one 0, so both count as malformed.
    if (signature.size() != int(crypto_sign_BYTES))
        return Result::SignatureMalformed;

    QFile installer(installerPath);
    if (!installer.open(QIODevice::ReadOnly))
        return Result::Unreadable;
    const qint64 size = installer.size();
    // An empty file cannot be mapped, so the check gets the address of this byte together with
    // length 0.
    static const unsigned char empty = 0;
    const unsigned char* bytes = &empty;
    if (size > 0) {
        bytes = installer.map(0, size);
        if (!bytes)
            return Result::Unreadable;
    }
    // The call takes no lengths for the signature and the key, so it relies on the size checks
    // above.
    const int rc = crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                               bytes, static_cast<unsigned long long>(size), key);
    return rc == 0 ? Result::Valid : Result::Mismatch;
}

const char* describe(Result result)
{
    switch (result) {
    case Result::Valid: return "signature valid";
    case Result::InstallerMissing: return "installer missing";
    case Result::SignatureMissing: return "signature missing";
    case Result::SignatureMalformed: return "signature malformed";
    case Result::BadPublicKey: return "public key setting unusable";
    case Result::TooLarge: return "installer too large";
    case Result::Unreadable: return "installer or signature unreadable";
    case Result::Mismatch: return "signature does not match";
    }
    // Reached only by a value outside the enum. Without a default branch the compiler can warn
    // when a new result has no text.
    return "unknown";
}

} // namespace InstallerVerifier
