#pragma once

#include <QString>

class QApplication;
class QWidget;
struct StartupWaits;

// The start-up stages the entry function runs, in this order. Each stage is one call so
// that main() reads as the sequence itself.

// Before the application object: the identity that names the data folder.
void prepareApplicationIdentity();

// Before the application object: what Qt's X11 plugin and the C library read once from the
// environment. The program draws no GL (video arrives as QImages), so the GL integration is
// left out, and the time zone is named so that local-time conversions do not re-read
// /etc/localtime each time. A value the user has set is kept.
void prepareProcessEnvironment();

// Runs the event loop until `window` has been painted once, at most maxMs. Start-up work
// that costs before the first frame (the network manager and its plugins) waits for it.
void waitForFirstPaint(QWidget* window, int maxMs);

// Locale text is UTF-8 whatever the environment says.
void setUtf8LocaleCodec();

// Crash handler, then the log handler: from here on every message goes to the day's log.
// Also starts watching for SIGTERM/SIGINT, so that a request to end that arrives while
// start-up still runs ends the program in order as well (see runEventLoop).
void installDiagnostics();

// Whether SIGTERM or SIGINT has asked the program to end. Start-up stages that wait in
// local event loops are left by the quit that comes with it and may check this to skip
// further waiting.
bool terminationRequested();

// The user closed the start-up window: start-up ends like on SIGTERM, without opening more.
void requestStartupEnd();

// Logs and dumps older than nine days; failures are logged and start-up goes on.
void removeOldDiagnostics();

// The application record, config.ini and the device serial number. A first run's new serial
// number is only in memory until saveNewSerialNumber() (basevalues.h).
void createBaseValues();

// Style sheet, Qt's translations and the application font.
void applyLookAndLanguage(QApplication& app);

// 「澄屿云会议v<versionNo>」
void logVersion();

// Asks the platform once for the newest version (checkVersionAtStartup) and when one is
// offered runs the update dialog modally. Start-up goes on when it has closed, whatever
// became of the update; an end request skips the dialog.
void offerUpdateAtStartup(const StartupWaits& waits);

// The one command-line argument, if there is exactly one, parsed into the record.
QString takeAppParameter(int argc, char* argv[]);

// The event loop; SIGTERM and SIGINT end it like a normal quit, so shutdown still runs.
// When the request came before the loop started, the loop is not entered at all.
int runEventLoop(QApplication& app);
