#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// The day's log file, the start-up clean-up of old logs and dumps, and the crash report.

// Qt message handler: one line per message into "<app data folder>/<yyyy-MM-dd>.log".
void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg);

// The formatted line without its "\r\n" (exposed for tests and for the log viewer).
QString formatLogLine(QtMsgType type, const QDateTime& when, const QString& msg);

// Start-up clean-up of logs and dumps older than nine days; false only when the folder
// does not exist.
bool removeOldLogFiles();
bool removeOldDumpFiles();

// Installs the fatal-signal handler that writes the crash dump and starts the program in
// report-only mode. Returns false when it could not be installed.
bool installCrashHandler();

// The argument that starts the program in report-only mode after a crash.
QString crashReportArgument();
bool isCrashReportInvocation(int argc, char* argv[]);

// Report-only mode: shows the apology box for the dump named by argv and returns when the
// user has confirmed it. Builds its own application object.
int runCrashReport(int argc, char* argv[]);
