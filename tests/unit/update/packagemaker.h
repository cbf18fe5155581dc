#pragma once

// Builds update packages for the tests: good ones signed with a given key, and the bad
// kinds a hostile or broken server could hand out.

#include <QByteArray>
#include <QList>
#include <QString>

struct PackageEntry {
    QString name;
    QByteArray data;
    quint32 unixMode = 0100644; // type and permission bits, as zip tools on Unix store them
};

namespace PackageMaker {

const char* const installerName = "DEViziVodedor_Windows_UpdateInstaller.exe";

// The committed demo key (libsodium secret key, 64 bytes) and a fresh random one.
QByteArray demoSecretKey();
QByteArray newSecretKey();
// The public half of a secret key, as 64 hex digits (the form of the build setting).
QString publicKeyHex(const QByteArray& secretKey);
QByteArray sign(const QByteArray& data, const QByteArray& secretKey);

// The demo installer script: records its arguments in "installer-arguments.txt" beside
// itself.
QByteArray recordingInstaller();

// The installer and its signature, as a package holds them.
QList<PackageEntry> signedInstaller(const QByteArray& installer, const QByteArray& secretKey);

// A zip with these entries, in this order (duplicates and any names allowed).
QByteArray zip(const QList<PackageEntry>& entries);
// A zip whose one entry claims to unpack to declaredSize bytes but holds data.
QByteArray zipWithDeclaredSize(const QString& name, const QByteArray& data, quint64 declaredSize);

bool writeFile(const QString& path, const QByteArray& data);
QByteArray readFile(const QString& path);

} // namespace PackageMaker
