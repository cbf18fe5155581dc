#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

// Lets the user move a frameless window by pressing on it anywhere that is not a control
// and dragging. Installed as an event filter on the window, so it sees exactly the presses
// that reach the window itself: controls consume their own presses (and keep the mouse
// until release), so only the window's background drags. Any mouse button starts a drag.
//
//     new WindowDragger(this);   // in a screen's constructor; owned by the screen
class WindowDragger : public QObject {
    Q_OBJECT

public:
    explicit WindowDragger(QWidget* window);

    bool isDragging() const { return m_pressed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    bool m_pressed = false;
    QPoint m_grabOffset;
};
