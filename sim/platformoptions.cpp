/*
 * Turns the environment and the command line into the option fields in three passes: environment
 * values first, arguments over them, then defaults for what is still empty. The first bad argument
 * ends parse() with a message, and the fields set up to then stay as they are.
 */
#include "platformoptions.h"

#include <buildsettings.h>

#include <QDir>

#include <cstdlib>

namespace {
QString env(const char* name)
{
    // An unset variable and an empty one both come back empty, and parse() treats them alike.
    const char* v = std::getenv(name);
    return v ? QString::fromLocal8Bit(v) : QString();
}
} // namespace

QString PlatformOptions::usage()
{
    // The defaults named here are written by hand, so a changed initialiser in the header has to
    // be changed here too.
    return QStringLiteral(
        "usage: zqmeeting-platform [options]\n"
        "  --port N              port on 127.0.0.1 (default 18765; 0 = any free port)\n"
        "  --data DIR            folder of the data file (default $XDG_DATA_HOME/zqmeeting-platform)\n"
        "  --reset               drop the data and seed the demo data again\n"
        "  --client-id ID        accepted client id (env ZQ_PLATFORM_CLIENT_ID; default: the build's)\n"
        "  --client-secret S     accepted client secret (env ZQ_PLATFORM_CLIENT_SECRET; default: the "
        "build's)\n"
        "  --update-package FILE the file served as the update package\n"
        "  --token-lifetime S    lifetime of service and gateway tokens in seconds (default 7200)\n"
        "  --media FILE          the media server (media.ini as scripts/media-server writes it)\n"
        "  --media-heartbeat-timeout S  seconds without a status call before a participant is dropped (5)\n"
        "  --no-control          do not answer the /_control/ endpoints\n"
        "  --exit-with-parent    stop when the process that started this one ends (tests)\n"
        "  --help                this text\n"
        "  --version             the program's version\n");
}

bool PlatformOptions::parse(int argc, char** argv, QString* error)
{
    // Read before the loop, so that --client-id and --client-secret overwrite them.
    clientId = env("ZQ_PLATFORM_CLIENT_ID");
    clientSecret = env("ZQ_PLATFORM_CLIENT_SECRET");
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        // Steps i past the value, so the loop does not take it for an option. It accepts whatever
        // comes next, even text that starts with a dash.
        auto next = [&](QString* out) {
            if (i + 1 >= argc) {
                *error = a + QStringLiteral(" needs a value");
                return false;
            }
            *out = QString::fromLocal8Bit(argv[++i]);
            return true;
        };
        // A whole number from low to high; what names the unit in the message.
        auto number = [&](int* out, int low, int high, const char* what) {
            // The field is written only after the range check, so a refused value leaves the
            // default in place. With --port 70000 the message reads "--port needs a number from 0
            // to 65535"; text that is no number gets the same one.
            QString text;
            if (!next(&text))
                return false;
            bool ok = false;
            const int n = text.toInt(&ok);
            if (!ok || n < low || n > high) {
                *error = QStringLiteral("%1 needs a %2 from %3 to %4")
                             .arg(a, QLatin1String(what))
                             .arg(low)
                             .arg(high);
                return false;
            }
            *out = n;
            return true;
        };
        // Sets a flag and goes on, so a bad argument after --help still makes parse() fail.
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            help = true;
        } else if (a == QLatin1String("--version")) {
            version = true;
        } else if (a == QLatin1String("--reset")) {
            reset = true;
        } else if (a == QLatin1String("--no-control")) {
            control = false;
        } else if (a == QLatin1String("--exit-with-parent")) {
            exitWithParent = true;
        } else if (a == QLatin1String("--port")) {
            if (!number(&port, 0, 65535, "number"))
                return false;
        } else if (a == QLatin1String("--data")) {
            if (!next(&dataDir))
                return false;
        } else if (a == QLatin1String("--client-id")) {
            if (!next(&clientId))
                return false;
        } else if (a == QLatin1String("--client-secret")) {
            if (!next(&clientSecret))
                return false;
        } else if (a == QLatin1String("--update-package")) {
            // Only the path is kept; nothing here checks that the file exists.
            if (!next(&updatePackage))
                return false;
        } else if (a == QLatin1String("--token-lifetime")) {
            // One minute to 30 days, that is 60 to 2592000.
            if (!number(&tokenLifetime, 60, 30 * 24 * 3600, "number of seconds"))
                return false;
        } else if (a == QLatin1String("--media")) {
            if (!next(&mediaFile))
                return false;
        } else if (a == QLatin1String("--media-heartbeat-timeout")) {
            if (!number(&mediaHeartbeatTimeout, 1, 3600, "number of seconds"))
                return false;
        } else {
            *error = QStringLiteral("unknown option ") + a;
            return false;
        }
    }
    // An empty value given on the command line counts as none, so it also ends up with the build's
    // default.
    if (clientId.isEmpty())
        clientId = QStringLiteral(ZQ_DEFAULT_CLIENT_ID);
    if (clientSecret.isEmpty())
        clientSecret = QStringLiteral(ZQ_DEFAULT_CLIENT_SECRET);
    if (dataDir.isEmpty()) {
        // The XDG rule: without XDG_DATA_HOME, data goes under .local/share in the home folder.
        QString base = env("XDG_DATA_HOME");
        if (base.isEmpty())
            base = QDir::homePath() + QStringLiteral("/.local/share");
        dataDir = base + QStringLiteral("/zqmeeting-platform");
    }
    return true;
}
