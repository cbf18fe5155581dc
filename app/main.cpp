#include "diagnostics.h"
#include "startup.h"

#include <QApplication>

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

    // Service token, TLS library report and version check go here.

    // Meeting SDK bridge goes here.

    takeAppParameter(argc, argv);

    // Main window and the process-wide connections go here.

    const int exitCode = runEventLoop(app);

    // Meeting SDK shutdown goes here.

    return exitCode;
}
