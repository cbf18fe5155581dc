#include "diagnostics.h"
#include "startup.h"
#include "startupchecks.h"
#include "wemeetmanager.h"

#include <QApplication>
#include <QDebug>

int main(int argc, char* argv[])
{
    // A crash restarts the program only to tell the user; nothing else runs then.
    if (isCrashReportInvocation(argc, argv))
        return runCrashReport(argc, argv);

    prepareApplicationIdentity();
    QApplication app(argc, argv);
    setUtf8LocaleCodec();
    installDiagnostics();
    removeOldDiagnostics();
    createBaseValues();
    applyLookAndLanguage(app);
    logVersion();

    // Single-instance guard and local server go here; a second copy ends here.

    // Service token, TLS library report and version check, before any window; an end
    // request cuts the waits short. An offered update is only logged until the update
    // dialog exists.
    StartupWaits startupWaits;
    startupWaits.stopRequested = terminationRequested;
    fetchServiceTokenAtStartup(startupWaits);
    logSslSupport();
    checkVersionAtStartup(startupWaits);

    // The bridge exists from here on; the SDK itself is initialised by the first screen
    // that needs it.
    qDebug() << "SDK Version ==" << WeMeetManager::instance()->sdkVersion();

    takeAppParameter(argc, argv);

    // Main window and the process-wide connections go here.

    const int exitCode = runEventLoop(app);

    WeMeetManager::instance()->uninitialize();

    return exitCode;
}
