#pragma once

#include <QString>

#include "meetingsdk.h"

// The meeting SDK's library, loaded when the bridge first needs it rather than with the
// program: the library and what it pulls in cost every start about 0.4 ms before the
// first window, and most starts show screens long before any meeting. It is looked for
// beside the program only, as the program's own run path did.
namespace SdkLibrary {

// GetWemeetSDKInstance(); null when the library cannot be loaded (error() says why).
IMeetingSDK* instance();
// The same, but null instead of loading the library when it has not been loaded yet.
IMeetingSDK* instanceIfLoaded();
// ReleaseWemeetSDKInstance(), only when the library has been loaded: nothing to release
// otherwise, and no reason to load it on the way out.
void release();
// GetWemeetSDKVersion(); false (buffer untouched) when the library cannot be loaded.
bool version(char* buffer, int size);
// Whether the library has been loaded (without loading it).
bool loaded();
// Why the library could not be loaded; empty while nothing went wrong.
QString error();

// Tests: the file to load instead of the one beside the program; until one has been
// loaded, the next use tries again with it.
void useLibraryFile(const QString& path);

} // namespace SdkLibrary
