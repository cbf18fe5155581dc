#include "snackbar.h"

#include "outsidetext.h"
#include "ui_snackbar.h"

#include "translucency.h"

#include <QFontMetrics>
#include <QLayout>
#include <QTimerEvent>

Snackbar::Snackbar(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::Snackbar>())
{
    ui->setupUi(this);
}

Snackbar::~Snackbar() = default;

void Snackbar::showToast(QString text, QWidget* parent, int msec)
{
    auto* toast = new Snackbar(parent);
    toast->setWindowFlags(toast->windowFlags() | Qt::FramelessWindowHint);
    if (windowsCanBeTranslucent())
        toast->setAttribute(Qt::WA_TranslucentBackground);
    // Once its time is up the toast goes away for good.
    toast->setAttribute(Qt::WA_DeleteOnClose);
    QLabel* label = toast->ui->lblText;
    label->setObjectName(QStringLiteral("snackbarQLabel"));
    // Polishes the label first, so the width below is measured in the style sheet's font.
    label->adjustSize();
    // Toasts mostly carry the platform's own errorMsg.
    text = OutsideText::cut(text);
    label->setTextFormat(Qt::PlainText);

    // Never wider than the window it belongs to: over a narrow dialog the text wraps.
    if (parent) {
        const int room = parent->window()->width();
        if (room > 0 && room < toast->width()) {
            toast->resize(room, toast->height());
            label->setMaximumWidth(qMax(label->minimumWidth(), qMin(label->maximumWidth(), room - 20)));
        }
    }
    const int textWidth = label->fontMetrics().horizontalAdvance(text);
    const bool wrap = textWidth > label->maximumWidth();
    label->setWordWrap(wrap);
    label->setText(text);
    if (wrap) {
        // A wrapping label would otherwise be squeezed to its minimum width and clipped to
        // the form's height: use the full width and grow the toast to the wrapped text.
        label->setMinimumWidth(label->maximumWidth());
        const int needed = toast->layout()->heightForWidth(toast->width());
        if (needed > toast->height())
            toast->resize(toast->width(), needed);
    }

    toast->m_timerId = toast->startTimer(msec, Qt::CoarseTimer);
    if (parent) {
        // Centred on the window itself, not on its frame, so a toast as wide as the window
        // lies exactly over it.
        const QRect win = parent->window()->geometry();
        toast->move(win.x() + (win.width() - toast->width()) / 2,
                    win.y() + (win.height() - toast->height()) / 2);
    }
    toast->show();
}

QString Snackbar::text() const
{
    return ui->lblText->text();
}

void Snackbar::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != m_timerId)
        return;
    killTimer(m_timerId);
    m_timerId = -1;
    close();
}
