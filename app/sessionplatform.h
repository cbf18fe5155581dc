#pragma once

#include <QByteArray>
#include <QString>

// On a Wayland desktop the client runs on XWayland, by its own choice. Its screens are
// frameless windows that it moves itself from mouse events and places where it wants (a
// Wayland compositor lets no client place or move its windows), a second launch raises the
// running copy's window through the X11 window manager, and the meeting engine's windows
// are placed and stacked with X11 semantics. Qt 5 on its own would take Wayland in a
// Wayland session (except on GNOME), and all three would quietly stop working.
//
// A user who chose a platform (QT_QPA_PLATFORM, or -platform on the command line) keeps it.

// What the start-up sees of its session.
struct SessionEnvironment {
    QByteArray waylandDisplay;     // WAYLAND_DISPLAY
    QByteArray sessionType;        // XDG_SESSION_TYPE
    QByteArray display;            // DISPLAY (XWayland's, in a Wayland session)
    QByteArray qpaPlatform;        // QT_QPA_PLATFORM
    bool platformArgument = false; // -platform on the command line
};

struct SessionPlatform {
    bool useXcb = false;
    QString reason; // for the log; empty in a plain X11 session
};

SessionPlatform chooseSessionPlatform(const SessionEnvironment& session);

// Reads the environment and the command line and, when the choice is XWayland, sets
// QT_QPA_PLATFORM=xcb; call before the QApplication exists. Returns the reason to log once
// the log is open (empty when there is nothing to say).
QString prepareSessionPlatform(int argc, char* argv[]);
