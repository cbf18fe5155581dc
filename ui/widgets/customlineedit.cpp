/*
 * Emits clicked() on a left press, then lets QLineEdit handle the press as usual.
 */
#include "customlineedit.h"

#include <QMouseEvent>

CustomLineEdit::CustomLineEdit(QWidget* parent) : QLineEdit(parent) {}

void CustomLineEdit::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit clicked();
    QLineEdit::mousePressEvent(e);
}
