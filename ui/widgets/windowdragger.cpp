#include "windowdragger.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

WindowDragger::WindowDragger(QWidget* window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

bool WindowDragger::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // Presses that a child ignored arrive here already mapped to the window's coordinates.
        auto* me = static_cast<QMouseEvent*>(event);
        m_pressed = true;
        m_grabOffset = me->pos();
        break;
    }
    case QEvent::MouseMove:
        if (m_pressed) {
            // A window manager that offers to move windows (_NET_WM_MOVERESIZE) does it
            // better than we can, and some (weston's, under XWayland) ignore a client's own
            // move(): hand the drag over to it. Without one (a bare X server, offscreen),
            // the window follows the cursor itself.
            QWindow* handle = m_window->windowHandle();
            if (handle && handle->startSystemMove()) {
                m_pressed = false; // the window manager now owns the drag until release
                break;
            }
            // The event's global position is where the cursor was for this move; asking the
            // display server again for every move would only lag behind it.
            auto* me = static_cast<QMouseEvent*>(event);
            m_window->move(me->globalPos() - m_grabOffset);
        }
        break;
    case QEvent::MouseButtonRelease: m_pressed = false; break;
    default: break;
    }
    return false;
}
