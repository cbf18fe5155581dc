/*
 * Draws a spinner whose bars follow m_angle. startAnimation() starts the timer, timerEvent()
 * advances the angle and asks for a repaint, and paintEvent() turns the angle into bars. m_timerId
 * doubles as the running state, with -1 for stopped, so code that starts or kills the timer must
 * keep it in step.
 */
#include "progressindicator.h"

#include <QPainter>

ProgressIndicator::ProgressIndicator(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

bool ProgressIndicator::isAnimated() const
{
    return m_timerId != -1;
}

bool ProgressIndicator::isDisplayedWhenStopped() const
{
    return m_displayedWhenStopped;
}

QSize ProgressIndicator::sizeHint() const
{
    return QSize(20, 20);
}

int ProgressIndicator::heightForWidth(int w) const
{
    return w;
}

void ProgressIndicator::startAnimation()
{
    m_angle = 0;
    // A second start only rewinds the angle; another timer would add extra steps and lose the
    // first id.
    if (m_timerId == -1)
        m_timerId = startTimer(m_delay, Qt::CoarseTimer);
}

void ProgressIndicator::stopAnimation()
{
    if (m_timerId != -1)
        killTimer(m_timerId);
    m_timerId = -1;
    update();
}

void ProgressIndicator::setAnimationDelay(int delay)
{
    if (m_timerId != -1)
        killTimer(m_timerId);
    m_delay = delay;
    // m_timerId still holds the killed timer's id here, which tells that the spinner was running
    // and needs a new timer.
    if (m_timerId != -1)
        m_timerId = startTimer(m_delay, Qt::CoarseTimer);
}

void ProgressIndicator::setDisplayedWhenStopped(bool state)
{
    m_displayedWhenStopped = state;
    update();
}

void ProgressIndicator::setColor(QColor color)
{
    m_color = color;
    update();
}

void ProgressIndicator::timerEvent(QTimerEvent* event)
{
    Q_UNUSED(event);
    m_angle = (m_angle + 30) % 360;
    update();
}

void ProgressIndicator::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    if (!m_displayedWhenStopped && !isAnimated())
        return;

    const int w = qMin(width(), height());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // At 20 by 20 the radii are 9 and 3, so bars are 6 long and 2 wide with corner radius 1.
    const int outerRadius = static_cast<int>((w - 1) * 0.5);
    const int innerRadius = static_cast<int>((w - 1) * 0.5 * 0.38);
    const int capsuleHeight = outerRadius - innerRadius;
    const int capsuleWidth = static_cast<int>(w > 32 ? capsuleHeight * 0.23 : capsuleHeight * 0.35);
    const int capsuleRadius = capsuleWidth / 2;

    for (int i = 0; i < 12; ++i) {
        QColor color = m_color;
        color.setAlphaF(1.0 - (i / 12.0));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.save();
        p.translate(rect().center());
        // Bar 0 leads at full opacity; bar 11 trails 330 degrees behind at 1/12.
        p.rotate(m_angle - i * 30.0);
        p.drawRoundedRect(static_cast<int>(-capsuleWidth * 0.5), -outerRadius, capsuleWidth, capsuleHeight,
                          capsuleRadius, capsuleRadius);
        p.restore();
    }
}
