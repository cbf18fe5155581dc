#pragma once

// This process's resident memory in KiB (VmRSS of /proc/self/status), -1 when unreadable.
long residentKiB();
// The highest VmRSS so far (VmHWM); resetPeakResident() starts it again from the present
// size (Linux: "5" to /proc/self/clear_refs).
long peakResidentKiB();
void resetPeakResident();
