#pragma once

// What the schedule dialog's tests keep around the dialog: the local server it talks to,
// the open dialog, the time its clock reads, and its form widgets by their form names.
// A test class derives from QObject first and from this second.

#include "httptestserver.h"
#include "schedulemeeting.h"
#include "scheduletestkit.h"
#include "testclock.h"
#include "waitingspinnerwidget.h"
#include "zqdatetimecombobox.h"

#include <QDateTime>
#include <QPointer>
#include <QtGlobal>

struct ScheduleDialogFixture {
    HttpTestServer server;
    QPointer<ScheduleMeeting> dlg;
    // The dialog reads the time when it opens and when it books.
    TestClock clock{QDateTime(QDate(2030, 1, 1), QTime(9, 0))};

    // A missing widget means the form changed under the test: stop there.
    template <typename T> T w(const char* name) const
    {
        T widget = ScheduleKit::find<T>(dlg, name);
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }

    ZQDateTimeComboBox* startPicker() const { return w<ZQDateTimeComboBox*>("wtStartTime"); }
    ZQDateTimeComboBox* endPicker() const { return w<ZQDateTimeComboBox*>("wtEndTime"); }

    // The dialog is open, usable and not waiting for an answer.
    bool idle() const
    {
        return dlg && dlg->isEnabled() && !dlg->findChild<WaitingSpinnerWidget*>()->isSpinning();
    }
};
