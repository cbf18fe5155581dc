#pragma once

#include <QString>

// One line per message on standard output, flushed at once, so that a script reading
// the output (or a test waiting for the first line) sees every line as it happens.
// Safe to call from every server thread.
class PlatformLog {
public:
    static void line(const QString& text);
    // Holds lines back until release(): the first line of the output must be the
    // "listening on" line, even though seeding runs before the port is known.
    static void holdBack();
    static void release();
    // The shortened form in which a token or secret may appear in the log.
    static QString mask(const QString& secret);
};
