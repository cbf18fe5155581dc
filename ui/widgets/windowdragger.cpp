#include "windowdragger.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

WindowDragger::WindowDragger(QWidget* window)
    : QObject(window)
    , m_window(window)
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
            // The event's global position is where the cursor was for this move; asking the
            // display server again for every move would only lag behind it.
            auto* me = static_cast<QMouseEvent*>(event);
            m_window->move(me->globalPos() - m_grabOffset);
        }
        break;
    case QEvent::MouseButtonRelease:
        m_pressed = false;
        break;
    default:
        break;
    }
    return false;
}
