#include "modalityexemption.h"

#include <QWidget>

void exemptFromApplicationModality(QWidget* topLevel)
{
    if (!topLevel)
        return;
    // Qt's rule for widgets: a window that leads a group of its own is blocked only by modal
    // windows inside that group, never by another group's application-modal window.
    topLevel->setAttribute(Qt::WA_GroupLeader, true);
}

bool isExemptFromApplicationModality(const QWidget* topLevel)
{
    return topLevel && topLevel->testAttribute(Qt::WA_GroupLeader);
}
