/*
 * Decides whether a Wayland session runs on XWayland and puts the decision into the environment.
 * prepareSessionPlatform gathers variables and arguments into one snapshot, and
 * chooseSessionPlatform decides from that snapshot alone. Its checks run from no Wayland, through
 * a platform the user asked for, to a missing DISPLAY; the first that matches returns with useXcb
 * still false.
 */
#include "sessionplatform.h"

#include <cstring>

SessionPlatform chooseSessionPlatform(const SessionEnvironment& session)
{
    SessionPlatform choice;
    // Either sign is enough, so a session that sets only one of the two variables is still
    // recognised.
    const bool wayland = !session.waylandDisplay.isEmpty() || session.sessionType == "wayland";
    if (!wayland)
        return choice;
    if (!session.qpaPlatform.isEmpty()) {
        choice.reason = QStringLiteral("Wayland session: Qt platform %1 as QT_QPA_PLATFORM asks")
                            .arg(QString::fromLocal8Bit(session.qpaPlatform));
        return choice;
    }
    if (session.platformArgument) {
        choice.reason = QStringLiteral("Wayland session: Qt platform as -platform asks");
        return choice;
    }
    if (session.display.isEmpty()) {
        choice.reason =
            QStringLiteral("Wayland session without XWayland (no DISPLAY): Qt's own choice; frameless "
                           "windows may not move and a second launch may not raise the running copy");
        return choice;
    }
    // Reached, for example, with WAYLAND_DISPLAY=wayland-0, DISPLAY=:0 and no platform asked for.
    choice.useXcb = true;
    choice.reason =
        QStringLiteral("Wayland session: running on XWayland (DISPLAY %1), since the frameless windows are "
                       "moved by the program, a second launch raises the running copy through X11 and "
                       "the meeting windows need X11")
            .arg(QString::fromLocal8Bit(session.display));
    return choice;
}

QString prepareSessionPlatform(int argc, char* argv[])
{
    SessionEnvironment session;
    session.waylandDisplay = qgetenv("WAYLAND_DISPLAY");
    session.sessionType = qgetenv("XDG_SESSION_TYPE");
    session.display = qgetenv("DISPLAY");
    session.qpaPlatform = qgetenv("QT_QPA_PLATFORM");
    for (int i = 1; i < argc; ++i) {
        if (argv[i] && (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0))
            session.platformArgument = true;
    }
    const SessionPlatform choice = chooseSessionPlatform(session);
    // Overwrites no choice of the user's, since useXcb is set only when QT_QPA_PLATFORM was empty.
    if (choice.useXcb)
        qputenv("QT_QPA_PLATFORM", "xcb");
    return choice.reason;
}
