#include "linklabel.h"

#include <QFocusEvent>

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent)
{
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setFocusPolicy(Qt::TabFocus);
}

void LinkLabel::focusInEvent(QFocusEvent* event)
{
    QLabel::focusInEvent(event);
    // Qt's label takes the focus first with no link chosen, a stop where Enter does nothing
    // and nothing shows the focus: Tab goes on to the first link at once (Shift+Tab to the
    // last). Moving on from a label without links would skip it, so that one keeps the focus.
    const bool forward = event->reason() == Qt::TabFocusReason;
    if ((forward || event->reason() == Qt::BacktabFocusReason) && !hasSelectedText() &&
        text().contains(QLatin1String("href"), Qt::CaseInsensitive))
        QLabel::focusNextPrevChild(forward);
}

bool LinkLabel::focusNextPrevChild(bool next)
{
    // Going back from the first link, Qt's label finds that same link again and keeps the
    // focus for ever; then Shift+Tab leaves the label as Tab does after the last link.
    const int before = hasSelectedText() ? selectionStart() : -1;
    if (QLabel::focusNextPrevChild(next) && !(hasSelectedText() && selectionStart() == before))
        return true;
    return QWidget::focusNextPrevChild(next);
}
