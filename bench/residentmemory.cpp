/*
 * Each call reads /proc/self/status afresh and picks out one field, so the current and peak
 * figures come from separate reads.
 */
#include "residentmemory.h"

#include <QByteArray>
#include <QFile>

namespace {

long statusKiB(const QByteArray& field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        // After the prefix, "   1234 kB" trims to "1234 kB" and its first word gives 1234.
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace

long residentKiB()
{
    return statusKiB("VmRSS:");
}

long peakResidentKiB()
{
    return statusKiB("VmHWM:");
}

void resetPeakResident()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    // If the open fails, the old peak stays and the caller is not told.
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
