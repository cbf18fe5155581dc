/*
 * Adds one atomic offset, shared by the whole process, to the system time, so a shift made on one
 * thread counts for all others.
 */
#include "platformclock.h"

#include <QDateTime>

#include <atomic>

namespace {
std::atomic<qint64> offset{0};
}

qint64 PlatformClock::now()
{
    return QDateTime::currentSecsSinceEpoch() + offset.load();
}

void PlatformClock::advance(qint64 seconds)
{
    offset += seconds;
}

void PlatformClock::resetOffset()
{
    offset = 0;
}

qint64 PlatformClock::startOfToday()
{
    const QDateTime local = QDateTime::fromSecsSinceEpoch(now());
    return QDateTime(local.date(), QTime(0, 0)).toSecsSinceEpoch();
}
