#pragma once

#include <QString>

// Tells whether a downloaded installer is the vendor's before it may run. The vendor signs
// every installer with its Ed25519 key and ships the detached signature (64 raw bytes) in
// the package beside it; the public half of that key is a build setting.
namespace InstallerVerifier {

enum class Result {
    Valid,
    InstallerMissing,   // no regular file at the installer's path
    SignatureMissing,   // no signature file beside it
    SignatureMalformed, // not exactly 64 bytes
    BadPublicKey,       // the key setting is not 64 hex digits
    TooLarge,           // larger than any installer we accept
    Unreadable,         // could not be read
    Mismatch,           // signed by another key, or the bytes were changed
};

// The signature's file name beside the installer: the installer's name + ".sig".
QString signaturePath(const QString& installerPath);

// Checks installerPath against the signature at signaturePath(installerPath) and the
// public key given as 64 hex digits.
Result verify(const QString& installerPath, const QString& publicKeyHex);

// A short English reason for the log.
const char* describe(Result result);

} // namespace InstallerVerifier
