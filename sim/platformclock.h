#pragma once

#include <QtGlobal>

// The simulator's notion of "now" in seconds since 1970. Tests move it forward through
// a control endpoint to let codes and tokens expire without waiting.
class PlatformClock {
public:
    static qint64 now();
    // Midnight of now's local day. A meeting counts as over once the day of its scheduled
    // end has passed: meetings often run past their booked end, and one booked for today
    // stays joinable for the rest of the day.
    static qint64 startOfToday();
    static void advance(qint64 seconds);
    static void resetOffset();
};
