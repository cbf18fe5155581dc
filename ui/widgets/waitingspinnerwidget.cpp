#include "waitingspinnerwidget.h"

#include "translucency.h"
#include "zqresources.h"

#include <QFrame>
#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

WaitingSpinnerWidget::WaitingSpinnerWidget(QWidget* parent, bool centerOnParent, bool disableParent)
    : QWidget(parent), m_centerOnParent(centerOnParent), m_disableParent(disableParent)
{
    // Shown over a screen without taking the activation from it: the screen's keyboard
    // focus must still be there when the overlay goes.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (windowsCanBeTranslucent())
        setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(150, 80);

    m_frame = new QFrame(this);
    m_frame->setGeometry(5, 5, 140, 70);
    auto* layout = new QVBoxLayout(m_frame);

    m_pictureLabel = new QLabel(m_frame);
    initZqResources();
    m_pictureLabel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    m_movie = new QMovie(QStringLiteral(":/image/images/loading.gif"), QByteArray(), this);
    m_movie->setScaledSize(QSize(60, 20));
    m_movie->setCacheMode(QMovie::CacheAll);
    m_movie->setSpeed(200);
    m_pictureLabel->setMovie(m_movie);

    m_tipsLabel = new QLabel(m_frame);
    m_tipsLabel->setObjectName(QStringLiteral("tips"));
    m_tipsLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    layout->addStretch();
    layout->addWidget(m_pictureLabel);
    layout->addWidget(m_tipsLabel);
    layout->addStretch();

    hide();
}

void WaitingSpinnerWidget::setTips(const QString& text)
{
    m_tipsLabel->setText(text);
}

QString WaitingSpinnerWidget::tips() const
{
    return m_tipsLabel->text();
}

bool WaitingSpinnerWidget::isSpinning() const
{
    return isVisible();
}

void WaitingSpinnerWidget::start()
{
    QWidget* parent = parentWidget();
    if (parent && m_centerOnParent) {
        // For a top-level screen x()/y() are its frame position on the screen, which is
        // where this tool window must go.
        move(parent->x() + (parent->width() - width()) / 2, parent->y() + (parent->height() - height()) / 2);
    }
    show();
    m_movie->start();
    if (parent && m_disableParent && parent->isEnabled()) {
        // Disabling takes the focus off the screen's widgets, and enabling does not give it
        // back: the overlay keeps where it was for when it stops.
        m_focusBefore = parent->window()->focusWidget();
        parent->setEnabled(false);
    }
}

void WaitingSpinnerWidget::stop()
{
    m_movie->stop();
    hide();
    if (parentWidget() && m_disableParent) {
        parentWidget()->setEnabled(true);
        QWidget* window = parentWidget()->window();
        if (m_focusBefore && m_focusBefore->isEnabled() && !window->focusWidget())
            m_focusBefore->setFocus(Qt::OtherFocusReason);
        m_focusBefore = nullptr;
    }
}
