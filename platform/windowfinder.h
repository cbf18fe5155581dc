#pragma once

#include <QString>
#include <QtGlobal>

// Finding the running copy's window by its title and bringing it to the front, so that a
// second launch can hand control back to the first. Tests may install their own.
class WindowFinder {
public:
    virtual ~WindowFinder();

    // A top-level window whose title is exactly title, or 0 when there is none (or no
    // display to look on). Shown windows are preferred over hidden ones.
    virtual quint64 findWindow(const QString& title) = 0;
    // Brings the window to the front and asks for it to get the keyboard focus.
    virtual bool raiseWindow(quint64 window) = 0;

    static WindowFinder* instance();
    // Installs impl (not owned); nullptr restores the system's.
    static void setInstance(WindowFinder* impl);
};
