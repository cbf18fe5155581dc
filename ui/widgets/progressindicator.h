#pragma once

#include <QColor>
#include <QWidget>

// A small drawn spinner of twelve rounded bars that turns by 30 degrees a step; the
// brightest bar leads and the others fade out behind it. Invisible while stopped unless
// told to stay displayed.
class ProgressIndicator : public QWidget {
    Q_OBJECT

public:
    explicit ProgressIndicator(QWidget* parent = nullptr);

    bool isAnimated() const;
    bool isDisplayedWhenStopped() const;
    int animationDelay() const { return m_delay; }
    QColor color() const { return m_color; }

    QSize sizeHint() const override;
    int heightForWidth(int w) const override;

public slots:
    void startAnimation();
    void stopAnimation();
    void setAnimationDelay(int delay);
    void setDisplayedWhenStopped(bool state);
    void setColor(QColor color);

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_angle = 0;
    int m_timerId = -1;
    int m_delay = 40;
    bool m_displayedWhenStopped = false;
    QColor m_color = Qt::black;
};
