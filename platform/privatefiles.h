#pragma once

#include <QString>

// Files that hold sign-in data, keys, logs or crash dumps are readable by their user only.
// These create them that way from the start, so there is never a moment in which another
// user could open them.

// Creates the folder (and its parents) if needed and restricts the folder itself to its
// owner. Returns whether the folder exists afterwards.
bool ensurePrivateDir(const QString& path);

// Creates an empty file of mode 0600 when none exists; an existing file is restricted to
// 0600. Returns whether the file exists afterwards.
bool ensurePrivateFile(const QString& path);
