#pragma once

// This process's resident memory in KiB (VmRSS of /proc/self/status), -1 when unreadable.
long residentKiB();
