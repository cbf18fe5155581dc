#pragma once

#include <QString>
#include <QStringList>

// Fatal-signal handling: a crash leaves "ZQMeeting_<yyyyMMddHHmmsszzz>.dmp" in the dump
// folder (signal, fault address, backtrace, memory map) and then starts the program again
// in a report-only mode that tells the user; the crashed process ends once that report
// process has ended.
namespace CrashHandler {

// Everything the handler needs is computed here, because nothing may allocate, lock or
// read the time zone database once a crash is being handled.
// reportArguments are given to the report-only start of the program (this executable);
// the dump's path is appended to them. Returns false when the handler could not be
// installed (folder unusable).
bool install(const QString& dumpFolder, const QStringList& reportArguments);

// Puts back whatever handled the fatal signals before install().
void uninstall();

bool isInstalled();

} // namespace CrashHandler
