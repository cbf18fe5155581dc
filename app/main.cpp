#include "accessiblenames.h"
#include "basevalues.h"
#include "commandline.h"
#include "diagnostics.h"
#include "displayscale.h"
#include "mainwindow.h"
#include "sessionplatform.h"
#include "singleinstance.h"
#include "startup.h"
#include "startupchecks.h"
#include "startupsplash.h"
#include "wemeetmanager.h"
#include "zqmeetingserver.h"

#include <QApplication>
#include <QDebug>
#include <QPointer>

int main(int argc, char* argv[])
{
    int earlyExitCode = 0;
    if (commandLineEndsProgram(argc, argv, &earlyExitCode))
        return earlyExitCode;

    // A crash restarts the program only to tell the user; nothing else runs then.
    if (isCrashReportInvocation(argc, argv))
        return runCrashReport(argc, argv);

    prepareApplicationIdentity();
    prepareProcessEnvironment();
    // Fixed-geometry screens keep their size and stay sharp at 125 %, 150 % and 200 %.
    prepareDisplayScale();
    // On a Wayland desktop: XWayland (see sessionplatform.h for why).
    const QString sessionPlatform = prepareSessionPlatform(argc, argv);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication app(argc, argv);
    finishDisplayScale();
    AccessibleNames::install(&app);
    setUtf8LocaleCodec();
    installDiagnostics();
    createBaseValues();
    applyLookAndLanguage(app);
    logVersion();
    qDebug().noquote() << "Display scale:" << lastDisplayScale().reason;
    if (!sessionPlatform.isEmpty())
        qDebug().noquote() << sessionPlatform;

    // A second copy hands its argument to the running one and ends here.
    if (!acquireSingleInstanceGuard())
        return handOverToRunningCopy(argc, argv);
    auto* localServer = new ZQMeetingServer;
    localServer->startServer();

    // Service token and version check, with a stand-in of the start
    // screen on view meanwhile (an unreachable platform takes up to a minute); an end
    // request or closing that window cuts the waits short. An offered update opens the
    // update dialog, and start-up goes on when it has closed.
    QPointer<StartupSplash> startupSplash = new StartupSplash(nullptr);
    QObject::connect(startupSplash, &StartupSplash::closedByUserSignal, &requestStartupEnd);
    startupSplash->show();
    waitForFirstPaint(startupSplash, 1000);
    // A first run's serial number costs two flushes to disk; nothing reads it from the file
    // before this, and the copy that hands over to a running one never writes it.
    saveNewSerialNumber();
    // Old logs and crash dumps can go once the user has something to look at.
    removeOldDiagnostics();
    StartupWaits startupWaits;
    startupWaits.stopRequested = terminationRequested;
    fetchServiceTokenAtStartup(startupWaits);
    offerUpdateAtStartup(startupWaits);
    if (terminationRequested()) {
        delete startupSplash;
        return 0;
    }

    // The bridge exists from here on; the SDK itself is initialised by the first screen
    // that needs it.
    qDebug() << "SDK Version ==" << WeMeetManager::instance()->sdkVersion();

    takeAppParameter(argc, argv);

    auto* mainWindow = new MainWindow(nullptr);
    connectSessionEvents(localServer, mainWindow);
    mainWindow->move(-50, -50);
    mainWindow->show();
    if (startupSplash)
        startupSplash->handOver();

    const int exitCode = runEventLoop(app);

    WeMeetManager::instance()->uninitialize();

    return exitCode;
}
