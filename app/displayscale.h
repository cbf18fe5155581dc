#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

// The scale our fixed-geometry screens are drawn at. On X11 Qt 5 takes a desktop's stated
// DPI (Xft.dpi) as the scale but rounds it to a whole number, so a desktop set to 150 %
// (144 dpi) gets windows twice as big, and at 125 % (120 dpi) windows of designed size with
// fonts too big for them. A stated DPI is therefore handed to Qt ourselves, snapped to a
// quarter so that one-pixel lines stay sharp, with fonts scaled exactly as the windows are.
struct DisplayScale {
    // The desktop's Xft.dpi; 0 when it states none (or it is not ours to read).
    double statedDpi = 0;
    // What Qt is asked to draw at; 0 leaves the choice to Qt (whole numbers from the
    // screen's physical density).
    double factor = 0;
    // For the log: why this scale.
    QString reason;
};

// The Xft.dpi in an X resource listing, 0 when there is none or it is not a usable value.
double statedDpiIn(const QByteArray& resources);

// The decision, from the environment the program started in and the desktop's resources.
// A user's own Qt scale settings and platforms other than X11 are left to Qt.
DisplayScale chooseDisplayScale(const QProcessEnvironment& env, const QByteArray& resources);

// True when the environment leaves the scale to us and the program will draw on X11.
bool displayScaleIsOurs(const QProcessEnvironment& env, QString* why = nullptr);
// True when the program will draw on X11 (the platform asked for, and a display).
bool desktopIsX11(const QProcessEnvironment& env, QString* why = nullptr);

// Before the QApplication exists: reads the desktop's resources (and whether it composites,
// for the first window) and hands a stated scale to Qt. Returns the decision, which
// lastDisplayScale() also keeps for the log.
DisplayScale prepareDisplayScale();
// Once the QApplication exists (Qt has read the setting by then): takes the font DPI given
// to Qt back out of the environment, so that programs started from here (a browser, the
// update's installer) see the desktop's own settings.
void finishDisplayScale();
DisplayScale lastDisplayScale();
