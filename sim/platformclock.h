#pragma once

#include <QtGlobal>

// The simulator's notion of "now" in seconds since 1970. Tests move it forward through
// a control endpoint to let codes and tokens expire without waiting.
class PlatformClock {
public:
    static qint64 now();
    static void advance(qint64 seconds);
    static void resetOffset();
};
