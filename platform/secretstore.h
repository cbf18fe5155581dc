#pragma once

#include <QByteArray>
#include <QString>

// Per-user protection of small secrets kept on disk (the remembered password). Only the
// user who protected a value can read it back: the key lives in a file readable by that
// user alone, created on first use.
namespace SecretStore {

// Where the key lives; empty means the default (the application data folder).
void setKeyFilePath(const QString& path);
QString keyFilePath();

// The protected form of data (nonce + cipher text); empty when no key could be made.
QByteArray protect(const QByteArray& data);

// The data back; false when the key is missing or wrong or the bytes were changed.
bool unprotect(const QByteArray& protectedData, QByteArray* data);

} // namespace SecretStore
