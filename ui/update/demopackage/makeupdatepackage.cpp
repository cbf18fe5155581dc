// zq-update-package: makes a signed update package, as the vendor's release tooling does:
// the installer and its Ed25519 detached signature ("<name>.sig", 64 raw bytes) in a zip.
//
//     zq-update-package SECRET_KEY_FILE INSTALLER OUTPUT.zip [NAME]
//
// SECRET_KEY_FILE holds libsodium's 64-byte secret key in hex; NAME is the installer's
// name inside the package (default "DEViziVodedor_Windows_UpdateInstaller.exe").
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <sodium.h>

#include <cstdio>

namespace {

// Stores data as one entry of the open archive, with the permissions kept in the entry's
// attributes. The zip error is read after close(), because closing finishes the compressed entry
// and can itself fail; a short write counts as failure too.
bool addEntry(QuaZip& zip, const QString& name, const QByteArray& data, QFileDevice::Permissions permissions)
{
    QuaZipNewInfo info(name);
    info.setPermissions(permissions);
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, info))
        return false;
    const bool written = file.write(data) == data.size();
    file.close();
    return written && file.getZipError() == ZIP_OK;
}

// Returns 1 so that main() can report and leave in one statement; wrong usage exits with 2
// instead.
int fail(const char* what, const QString& path = QString())
{
    std::fprintf(stderr, "zq-update-package: %s %s\n", what, path.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // argc includes the program name: three required arguments make 4, and the optional NAME makes
    // 5.
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: zq-update-package SECRET_KEY_FILE INSTALLER OUTPUT.zip [NAME]\n");
        return 2;
    }
    if (sodium_init() < 0)
        return fail("libsodium failed to start");
    const QString keyPath = QString::fromLocal8Bit(argv[1]);
    const QString installerPath = QString::fromLocal8Bit(argv[2]);
    const QString outputPath = QString::fromLocal8Bit(argv[3]);
    const QString name = argc == 5 ? QString::fromLocal8Bit(argv[4])
                                   : QStringLiteral("DEViziVodedor_Windows_UpdateInstaller.exe");

    QFile keyFile(keyPath);
    if (!keyFile.open(QIODevice::ReadOnly))
        return fail("cannot read the key", keyPath);
    // A text editor's final newline has to go: with no characters to ignore and no end pointer,
    // sodium_hex2bin() rejects anything that is not hex.
    const QByteArray keyHex = keyFile.readAll().trimmed();
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    size_t keyLength = 0;
    // Too long a key fails in the call itself, but a short one parses well: 64 digits give a
    // keyLength of 32, which only the second test catches.
    if (sodium_hex2bin(secretKey, sizeof secretKey, keyHex.constData(), size_t(keyHex.size()), nullptr,
                       &keyLength, nullptr) != 0 ||
        keyLength != sizeof secretKey)
        return fail("the key is not 64 bytes of hex", keyPath);

    QFile installerFile(installerPath);
    if (!installerFile.open(QIODevice::ReadOnly))
        return fail("cannot read the installer", installerPath);
    const QByteArray installer = installerFile.readAll();

    // Sized beforehand because libsodium writes straight into the buffer. The signature covers the
    // installer's bytes alone, not its name or the zip around them.
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(installer.constData()),
                         static_cast<unsigned long long>(installer.size()), secretKey);
    sodium_memzero(secretKey, sizeof secretKey);

    // Written beside the target and renamed, so a half-made package is never served.
    const QString partial = outputPath + QStringLiteral(".part");
    QFile::remove(partial);
    {
        QuaZip zip(partial);
        if (!zip.open(QuaZip::mdCreate))
            return fail("cannot create", partial);
        const auto exec = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                          QFileDevice::ExeOther;
        const auto plain = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                           QFileDevice::ReadOther;
        // The signature's name follows the installer's, so NAME "a.exe" gives "a.exe" and
        // "a.exe.sig". CheckUpdate looks for the default name after unpacking.
        if (!addEntry(zip, name, installer, exec) ||
            !addEntry(zip, name + QStringLiteral(".sig"), signature, plain))
            return fail("cannot write", partial);
        // Closing writes the zip's central directory, without which the archive cannot be read, so
        // success is known only afterwards.
        zip.close();
        if (zip.getZipError() != ZIP_OK)
            return fail("cannot finish", partial);
    }
    // QFile::rename() does not overwrite, so an earlier package has to go first. If the rename
    // fails, the finished package remains under its ".part" name.
    QFile::remove(outputPath);
    if (!QFile::rename(partial, outputPath))
        return fail("cannot move the package to", outputPath);
    return 0;
}
