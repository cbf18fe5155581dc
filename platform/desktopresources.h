#pragma once

#include <QByteArray>

// What start-up needs to know of the X desktop before the first window, read over one
// connection: each connection to the X server costs about half a millisecond before the
// start screen can show.
struct DesktopFacts {
    bool reachable = false; // false without a display; the rest is then empty
    // The X resources the desktop publishes for its programs (what "xrdb -query" lists).
    // Most X desktops state their display scale there, as the font DPI ("Xft.dpi").
    QByteArray resources;
    // Whether a compositing manager owns the screen (see compositing.h).
    bool compositing = false;
};
DesktopFacts readDesktopFacts();
