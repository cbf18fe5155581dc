#pragma once

#include <QByteArray>

// The X resources the desktop publishes for its programs (what "xrdb -query" lists). Most
// X desktops state their display scale there, as the font DPI ("Xft.dpi"). Empty without a
// display, or when the desktop publishes none.
QByteArray readDesktopResources();
