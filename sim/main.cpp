// zqmeeting-platform: the local stand-in of the platform's services (see README.md in
// this folder for the endpoints).
#include "platformclock.h"
#include "platformcontext.h"
#include "platformcrypto.h"
#include "platformlog.h"
#include "platformoptions.h"
#include "platformserver.h"
#include "platformstore.h"

#include <buildsettings.h>

#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <thread>

#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    PlatformOptions options;
    QString error;
    if (!options.parse(argc, argv, &error)) {
        // One line, so that it stands out in a service's log, whatever was typed.
        for (QChar& c : error) {
            if (c.category() == QChar::Other_Control)
                c = QLatin1Char('?');
        }
        std::fprintf(stderr, "zqmeeting-platform: %s (see zqmeeting-platform --help)\n",
                     error.toLocal8Bit().constData());
        // Status 2 marks a bad command line; failures to start or run end with 1.
        return 2;
    }
    if (options.help) {
        std::fputs(PlatformOptions::usage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("zqmeeting-platform %s\n", ZQ_VERSION);
        return 0;
    }
    if (!PlatformCrypto::init()) {
        std::fprintf(stderr, "zqmeeting-platform: libsodium failed to start\n");
        return 1;
    }

    // SIGINT/SIGTERM are taken by one thread that stops the server; every other thread
    // (the server's pool included) inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // This must come before the first thread starts, because a thread takes its mask from its
    // creator; sigwait() below also needs the signals blocked.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A write to a connection the client has closed then fails with EPIPE instead of killing the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    if (options.exitWithParent) {
        // The parent may die before prctl() takes effect, and then no signal would come. A changed
        // parent id shows that, and the process exits at once. Later the SIGTERM stays pending
        // until the stopper thread takes it.
        const pid_t parent = getppid();
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            return 0;
    }

    // Each failing return from here to the release() after the listening line calls release()
    // itself before it prints its error.
    PlatformLog::holdBack();
    PlatformStore store;
    if (!store.open(options.dataDir, options.reset, &error)) {
        PlatformLog::release();
        std::fprintf(stderr, "zqmeeting-platform: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    PlatformContext context;
    context.clientId = options.clientId;
    context.clientSecret = options.clientSecret;
    context.tokenLifetime = options.tokenLifetime;
    context.sdkId = store.setting(QStringLiteral("sdkId"));
    context.sdkToken = store.setting(QStringLiteral("sdkToken"));
    // The two values are one pair: if either is missing, both are made anew and stored. The id is
    // "200" plus 7 digits, ten characters in all.
    if (context.sdkId.isEmpty() || context.sdkToken.isEmpty()) {
        context.sdkId = QStringLiteral("200") + PlatformCrypto::randomDigits(7);
        context.sdkToken = PlatformCrypto::randomHex(20);
        store.setSetting(QStringLiteral("sdkId"), context.sdkId);
        store.setSetting(QStringLiteral("sdkToken"), context.sdkToken);
    }
    if (!options.updatePackage.isEmpty()) {
        const QFileInfo info(options.updatePackage);
        if (!info.isFile()) {
            PlatformLog::release();
            std::fprintf(stderr, "zqmeeting-platform: no such file: %s\n",
                         options.updatePackage.toLocal8Bit().constData());
            return 1;
        }
        // Stored as an absolute path, so that it does not depend on the working directory of a
        // later start.
        store.setSetting(QStringLiteral("updatePackage"), info.absoluteFilePath());
    }

    PlatformServer server(store, context, options.control);
    if (!server.services().media.configure(options.mediaFile, options.mediaHeartbeatTimeout, &error)) {
        PlatformLog::release();
        std::fprintf(stderr, "zqmeeting-platform: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    const int port = server.bind(options.port);
    if (port <= 0) {
        PlatformLog::release();
        std::fprintf(stderr, "zqmeeting-platform: cannot listen on 127.0.0.1:%d (in use?)\n", options.port);
        return 1;
    }
    // Known only now, since the port is the one bind() returned.
    context.baseUrl = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    std::printf("listening on 127.0.0.1:%d\n", port);
    // Stdout is block-buffered when it is a pipe, so without the flush a process waiting for this
    // line might not see it.
    std::fflush(stdout);
    PlatformLog::release();
    PlatformLog::line(QStringLiteral("data: %1; client id %2; control endpoints %3")
                          .arg(options.dataDir, context.clientId,
                               options.control ? QStringLiteral("on") : QStringLiteral("off")));

    std::thread stopper([&server, stopSignals] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        PlatformLog::line(QStringLiteral("stopping (signal %1)").arg(sig));
        server.stop();
    });
    const bool ok = server.run();
    // run() also returns when stop() was not called (a failing listen): wake the waiter.
    pthread_kill(stopper.native_handle(), SIGTERM);
    // The thread uses server by reference and must be finished before server is destroyed;
    // destroying a joinable std::thread would also terminate the process.
    stopper.join();
    return ok ? 0 : 1;
}
