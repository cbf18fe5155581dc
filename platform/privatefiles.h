#pragma once

#include <QByteArray>
#include <QString>

// Files that hold sign-in data, keys, logs or crash dumps are readable by their user only.
// These create them that way from the start, so there is never a moment in which another
// user could open them. None of them follows a symbolic link or opens anything but a
// regular file: a User.dat that points at /dev/zero, a FIFO or another file must neither
// block the client nor get that target changed.

// Creates the folder (and its parents) if needed and restricts the folder itself to its
// owner. Returns whether the folder exists afterwards (a symbolic link in its place: false).
bool ensurePrivateDir(const QString& path);

// Creates an empty file of mode 0600 when none exists; an existing regular file is
// restricted to 0600. Returns whether a regular file is there afterwards.
bool ensurePrivateFile(const QString& path);

// Makes sure that what lies at path is either nothing or a regular file of at most
// maxBytes: a link, FIFO, device, folder or oversized file is renamed aside (to path +
// ".damaged"; renaming moves the entry, never its target) so the caller starts afresh.
// False when such an entry could not be moved.
bool setAsideUnlessPrivateFile(const QString& path, qint64 maxBytes);

// Reads a regular file (no link, never blocking on a FIFO or device) of at most maxBytes.
// False for anything else, data then empty.
bool readPrivateFile(const QString& path, qint64 maxBytes, QByteArray* data);

// Replaces the content of the regular file at path (created 0600) with data.
bool writePrivateFile(const QString& path, const QByteArray& data);

// Opens the regular file at path for appending (created 0600). Returns the descriptor, or
// -1 for a link, FIFO, device or any other failure; the caller closes it.
int openPrivateFileForAppend(const QString& path);
