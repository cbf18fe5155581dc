#pragma once

#include <QDate>
#include <QDateTime>

#include <functional>

// The program's one source of the local date and time. Whatever shows, stores or compares
// "now" (the log and its file names, the schedule dialog, the meeting list's today, the join
// history, the age of a link-info file) reads it here, so that a test puts the whole program
// on another day with one call (tests/support/testclock.h) instead of one setter per class.
namespace Clock {

QDateTime now();
QDate today();

// Replaces the source of now(); an empty function puts the system clock back. Safe to call
// while other threads log.
void setSource(std::function<QDateTime()> source);

} // namespace Clock
