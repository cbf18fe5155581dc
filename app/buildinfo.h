#pragma once

#include <QString>

// What the build is, as users and logs read it.
namespace BuildInfo {
// True when trustedKeyHex is the demo update key (any case of its hex digits).
bool isDemoKey(const QString& trustedKeyHex);
// number, followed by " (demo build)" for a demo build or one that trusts the demo update
// key: anyone can sign updates for such a build, and whoever runs it should know.
QString versionText(const QString& number, const QString& trustedKeyHex, bool demoBuild);
// The same for this build's own key and setting.
QString versionText(const QString& number);
} // namespace BuildInfo
