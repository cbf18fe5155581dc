// A demo user signs in, books a meeting from the home screen and finds it in the list
// under its day, then changes its subject and time from the row's menu and finds the
// change, against the simulator and the real request classes.

#include "accountlogin.h"
#include "apptestmain.h"
#include "basefunctions.h"
#include "dateitem.h"
#include "e2ekit.h"
#include "homescreen.h"
#include "mtgitem.h"
#include "rowmenu.h"
#include "schedulemeeting.h"
#include "screenprobe.h"
#include "signinform.h"
#include "tmmtgqueryhttp.h"
#include "toplevelwidgets.h"
#include "waitingspinnerwidget.h"
#include "zqdatetimecombobox.h"

#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using SignInForm::findFormWidget;

namespace {

// Looks labels up by object name among all descendants, in child order, so index picks between
// labels that share a role. Too high an index gives an empty string, which makes the caller's
// comparison fail instead of crashing the run.
QString labelText(QWidget* w, const char* role, int index = 0)
{
    const QList<QLabel*> labels = w->findChildren<QLabel*>(QString::fromLatin1(role));
    return index < labels.size() ? labels.at(index)->text() : QString();
}

// Shared with the message handler, which is a plain function and can't capture. The slow-booking
// test zeroes it before installing the handler.
int lateReplies = 0;
QtMessageHandler previousHandler = nullptr;

// Recognises a late reply purely by the wording of the client's log line, so a change to that text
// makes the slow-booking test time out. Every message is still passed on, which keeps the test's
// normal output.
void countLateReplies(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("reply after its time-out was reported, not used")))
        ++lateReplies;
    if (previousHandler)
        previousHandler(type, context, message);
}

// Month and day carry no leading zero: 5 March gives "3月5日".
QString dayHeader(const QDate& d)
{
    return QStringLiteral("%1月%2日").arg(d.month()).arg(d.day());
}

} // namespace

// The slots form one story on one signed-in client. QtTest runs them in declaration order, and
// modifySubjectAndTime() needs what bookAMeeting() leaves in the members.
class TestE2eSchedule : public QObject {
    Q_OBJECT

    PlatformProcess platform;
    // Turns null by itself if the home screen is destroyed, so a check on it stays meaningful
    // between slots.
    QPointer<HomeScreen> home;
    // Filled from the booked row with the label and spaces removed, and empty until then; the next
    // slot checks this before going on.
    QString meetingCode;
    QDateTime bookedStart;

    // The home list's row showing subject (every row made first), or null.
    mtgItem* rowFor(const QString& subject) const
    {
        // A hidden or absent list yields null rather than a failure, so callers can poll this
        // while the home screen reloads.
        auto* list = home->findChild<QScrollArea*>(QStringLiteral("scMtgList"));
        if (!list || !list->isVisible() || !list->widget())
            return nullptr;
        // Scrolls a viewport at a time so that rows made on demand come into being. The bound lies
        // one height past the maximum to reach the very end: with maximum 250 and height 100, the
        // steps are 0, 100, 200 and 300, the last clamped to 250. The maximum is read again on
        // each pass, so a list that grows is followed.
        QScrollBar* bar = list->verticalScrollBar();
        for (int v = 0; v <= bar->maximum() + list->height(); v += list->height())
            bar->setValue(v);
        for (mtgItem* row : list->widget()->findChildren<mtgItem*>()) {
            if (labelText(row, "messageQLabel") == subject)
                return row;
        }
        return nullptr;
    }

    // The date header the row is listed under: the nearest one above it.
    QString headerAbove(mtgItem* row) const
    {
        // y() is relative to the parent, so comparing positions needs headers and rows to sit in
        // the same content widget.
        QWidget* content = row->parentWidget();
        dateItem* best = nullptr;
        for (dateItem* h : content->findChildren<dateItem*>()) {
            // Keeps the lowest header that is still above the row. With headers at 0 and 200, a
            // row at 260 belongs to the second and a row at 120 to the first.
            if (h->y() < row->y() && (!best || h->y() > best->y()))
                best = h;
        }
        return best ? labelText(best, "messageQLabel") : QString();
    }

    // Asks the service through the client's own query class, so a test can compare what is stored
    // with what the screen shows. A time-out or an unknown code gives an empty object, whose times
    // read as 0 and fail the comparison.
    QJsonObject listedMeeting(const QString& code) const
    {
        TmMtgQueryHttp query;
        // The spy is connected before the request goes out, so the answer can't slip past it.
        QSignalSpy answered(&query, &TmMtgQueryHttp::sendTmMtgQueryResultSignal);
        query.send(baseValues->gatewayTenantInfo);
        if (!answered.wait(10000))
            return QJsonObject();
        // The signal's first argument is the list as JSON text, so it is parsed again here.
        const QJsonArray meetings =
            QJsonDocument::fromJson(answered.first().first().toString().toUtf8()).array();
        for (const QJsonValue& v : meetings) {
            if (v.toObject().value("meetingCode").toString() == code)
                return v.toObject();
        }
        return QJsonObject();
    }

    // The invitees the service lists in the meeting's detail.
    QJsonArray guestsOf(const QString& code)
    {
        // The parameters travel in the query string and the body stays empty.
        const PlatformProcess::Reply detail = platform.postForm(
            QStringLiteral(
                "tencent-meeting/meeting/queryMeetingDetail?tenant_info=%1&meetingCode=%2&instanceId=1")
                .arg(baseValues->gatewayTenantInfo, code),
            QByteArray(), baseValues->gatewayAccessToken);
        // An empty or missing list is harmless: first() then gives an undefined value, which
        // converts to an empty guest array.
        const QJsonArray list = detail.object().value("meetingInfoList").toArray();
        return list.first().toObject().value("guests").toArray();
    }

    // A dialog counts as loaded only when it is enabled and its spinner has stopped. Null is
    // accepted, so this can be polled on a QPointer, but an existing dialog must contain a
    // spinner.
    static bool loaded(ScheduleMeeting* dlg)
    {
        return dlg && dlg->isEnabled() && !dlg->findChild<WaitingSpinnerWidget*>()->isSpinning();
    }

private slots:
    // If this fails, QtTest runs none of the test slots. The simulator has to be up before the
    // client is pointed at it, and both before the sign-in is sent.
    void initTestCase()
    {
        QVERIFY2(platform.start(), qPrintable(platform.error()));
        QCOMPARE(E2eKit::connectClient(platform), QString());

        // Signing in is asynchronous; the home screen becoming visible is what marks its end, and
        // the pointer is assigned inside the polled condition.
        E2eKit::sendAccountSignIn(QStringLiteral("zhangwei"));
        QTRY_VERIFY_WITH_TIMEOUT((home = visibleTopLevel<HomeScreen>()), 20000);
    }

    void bookAMeeting()
    {
        QVERIFY(home);
        QTRY_VERIFY_WITH_TIMEOUT(home->isEnabled(), 10000); // its list has loaded
        home->findChild<QPushButton*>(QStringLiteral("btnMtgCreate"))->click();
        // The dialog is destroyed after a successful booking, so this pointer turning null is the
        // sign of success awaited below.
        QPointer<ScheduleMeeting> dlg;
        QTRY_VERIFY((dlg = visibleTopLevel<ScheduleMeeting>()));
        // The demo company's capacity, loaded after the dialog opened.
        QTRY_COMPARE_WITH_TIMEOUT(findFormWidget<QLabel*>(dlg, "lblMtgMaxPersonCount")->text(),
                                  QStringLiteral("300人"), 10000);
        QVERIFY(loaded(dlg));
        QCOMPARE(findFormWidget<QLineEdit*>(dlg, "lEditMtgName")->text(),
                 baseValues->tmPersonName + "预定的会议");

        findFormWidget<QLineEdit*>(dlg, "lEditMtgName")->setText(QStringLiteral("产品评审（端到端）"));
        // Read before the click, because the dialog and its fields are gone once the booking
        // succeeds.
        bookedStart = findFormWidget<ZQDateTimeComboBox*>(dlg, "wtStartTime")->dateTime();
        findFormWidget<QPushButton*>(dlg, "pBtnBookMeeting")->click();
        QTRY_VERIFY_WITH_TIMEOUT(dlg.isNull(), 10000);

        // The home screen reloads its list: the new meeting under its day.
        mtgItem* row = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((row = rowFor(QStringLiteral("产品评审（端到端）"))), 10000);
        QCOMPARE(headerAbove(row), dayHeader(bookedStart.date()));
        QCOMPARE(labelText(row, "size16QLabel"), bookedStart.toString(QStringLiteral("hh:mm")));
        // The second label of this role holds the code with a prefix and grouping spaces:
        // "会议ID：123 456 789" becomes "123456789", the form the service uses.
        meetingCode =
            labelText(row, "normalQLabel", 1).remove(QStringLiteral("会议ID：")).remove(QLatin1Char(' '));
        QVERIFY(!meetingCode.isEmpty());
        const QJsonObject listed = listedMeeting(meetingCode);
        // The service sends times as strings of seconds since the epoch, hence the conversion
        // through text.
        QCOMPARE(listed.value("startTime").toString().toLongLong(), bookedStart.toSecsSinceEpoch());
        // The end was never touched in the form, so this pins the default length: 1800 seconds, or
        // 30 minutes.
        QCOMPARE(listed.value("endTime").toString().toLongLong(), bookedStart.toSecsSinceEpoch() + 1800);
    }

    void modifySubjectAndTime()
    {
        // Stops early when the booking slot failed, since there is then no meeting to change.
        QVERIFY(!meetingCode.isEmpty());
        mtgItem* row = rowFor(QStringLiteral("产品评审（端到端）"));
        QVERIFY(row);
        QTRY_VERIFY_WITH_TIMEOUT(home->isEnabled(), 10000);
        QVERIFY(rowMenu(row));
        QAction* change = rowMenuEntry(row, QStringLiteral("修改会议"));
        QVERIFY(change);
        change->trigger();

        QPointer<ScheduleMeeting> dlg;
        QTRY_VERIFY((dlg = visibleTopLevel<ScheduleMeeting>()));
        // Booking and changing use the same dialog class; the title tells the two modes apart.
        QCOMPARE(dlg->windowTitle(), QStringLiteral("修改会议"));
        auto* name = findFormWidget<QLineEdit*>(dlg, "lEditMtgName");
        // An idle dialog alone doesn't prove the meeting's details have been filled in, so the old
        // subject is awaited too.
        QTRY_VERIFY_WITH_TIMEOUT(loaded(dlg) && name->text() == QStringLiteral("产品评审（端到端）"), 10000);
        auto* start = findFormWidget<ZQDateTimeComboBox*>(dlg, "wtStartTime");
        auto* end = findFormWidget<ZQDateTimeComboBox*>(dlg, "wtEndTime");
        QCOMPARE(start->dateTime(), bookedStart);
        QCOMPARE(end->dateTime(), bookedStart.addSecs(1800));

        // The next day, one hour long, a new subject.
        name->setText(QStringLiteral("产品评审（改期）"));
        // Only the start's date is edited. The end's date has to follow on its own, which the
        // comparison after the list click verifies.
        findFormWidget<QDateTimeEdit*>(dlg, "IEditMtgStartDate")->setDate(bookedStart.date().addDays(1));
        findFormWidget<QPushButton*>(end, "pBtnShowList")->click();
        auto* list = findFormWidget<QListWidget*>(end, "timeList");
        // The second entry is the one that ends the meeting an hour after its start, as the 3600
        // seconds checked below show.
        QListWidgetItem* hour = list->item(1);
        // The item must be scrolled into view first: the click uses viewport coordinates, and an
        // item outside the viewport would not receive it.
        list->scrollToItem(hour);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(hour).center());
        // Built from a date and a clock time instead of adding 86400 seconds, so the hour stays
        // the same across a clock change. A start on 10 May at 14:30 becomes 11 May at 14:30, with
        // the end at 15:30.
        const QDateTime newStart =
            ZQDateTimeComboBox::localDateTime(bookedStart.date().addDays(1), bookedStart.time());
        QCOMPARE(end->dateTime(), newStart.addSecs(3600));
        findFormWidget<QPushButton*>(dlg, "pBtnBookMeeting")->click();
        QTRY_VERIFY_WITH_TIMEOUT(dlg.isNull(), 10000);

        mtgItem* changed = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((changed = rowFor(QStringLiteral("产品评审（改期）"))), 10000);
        // Together with the row just found, this shows that the meeting was changed and not booked
        // a second time.
        QVERIFY(!rowFor(QStringLiteral("产品评审（端到端）")));
        QCOMPARE(headerAbove(changed), dayHeader(newStart.date()));
        // Looked up by the code from the first booking, so the change must have kept the meeting's
        // identity.
        const QJsonObject listed = listedMeeting(meetingCode);
        QCOMPARE(listed.value("subject").toString(), QStringLiteral("产品评审（改期）"));
        QCOMPARE(listed.value("startTime").toString().toLongLong(), newStart.toSecsSinceEpoch());
        QCOMPARE(listed.value("endTime").toString().toLongLong(), newStart.toSecsSinceEpoch() + 3600);
    }

    // A meeting with a platform user and a phone-only invitee, changed in the dialog,
    // still has both afterwards, each with its name and number.
    void modifyKeepsEveryInvitee()
    {
        // The meeting is created directly on the service, so its invitees are known exactly and
        // don't depend on the dialog's own booking path.
        const QString path = QStringLiteral("tencent-meeting/meeting/createMeeting?tenant_info=") +
                             baseValues->gatewayTenantInfo;
        const QDateTime start = QDateTime::currentDateTime().addDays(3);
        // The zeros are literal and cut the time to the full hour: 14:37 is sent as 14:00:00, and
        // the end as 15:00:00.
        const QString format = QStringLiteral("yyyy-MM-dd hh:00:00");
        const QJsonArray invitees{
            QJsonObject{
                {"id", "u1001"}, {"userId", "u1001"}, {"personName", "张伟"}, {"telephone", "13800000001"}},
            QJsonObject{{"id", ""}, {"userId", ""}, {"personName", "王芳"}, {"telephone", "13600000003"}}};
        const PlatformProcess::Reply created =
            platform.postJson(path,
                              QJsonObject{{"subject", "邀请名单核对"},
                                          {"startTime", start.toString(format)},
                                          {"endTime", start.addSecs(3600).toString(format)},
                                          {"meetingType", 1},
                                          {"guest", invitees}},
                              baseValues->gatewayAccessToken);
        QVERIFY2(created.success(), created.body.constData());
        const QString code = created.object().value("meetingCode").toString();
        // Sets the baseline: both invitees are stored before the dialog opens, so one missing
        // later was lost by the change.
        QCOMPARE(guestsOf(code).size(), 2);

        QTRY_VERIFY_WITH_TIMEOUT(home->isEnabled(), 10000);
        // Opened by code with no home row involved. The dialog destroys itself after saving, so
        // the test doesn't delete it.
        QPointer<ScheduleMeeting> dlg = new ScheduleMeeting(code, nullptr);
        dlg->show();
        auto* name = findFormWidget<QLineEdit*>(dlg, "lEditMtgName");
        QTRY_VERIFY_WITH_TIMEOUT(loaded(dlg) && name->text() == QStringLiteral("邀请名单核对"), 10000);
        // Only the subject is edited; the invitees must survive being loaded into the form and
        // sent back.
        name->setText(QStringLiteral("邀请名单核对（改）"));
        findFormWidget<QPushButton*>(dlg, "pBtnBookMeeting")->click();
        QTRY_VERIFY_WITH_TIMEOUT(dlg.isNull(), 10000);

        const QJsonArray guests = guestsOf(code);
        QCOMPARE(guests.size(), 2);
        QCOMPARE(guests.at(0).toObject().value("guestName").toString(), QStringLiteral("张伟"));
        QCOMPARE(guests.at(0).toObject().value("userId").toString(), QStringLiteral("u1001"));
        QCOMPARE(guests.at(1).toObject().value("guestName").toString(), QStringLiteral("王芳"));
        QCOMPARE(guests.at(1).toObject().value("phoneNumber").toString(), QStringLiteral("13600000003"));
        // No area code was sent at creation, yet the saved phone-only invitee must carry one.
        QCOMPARE(guests.at(1).toObject().value("areaCode").toString(), QStringLiteral("+86"));
    }

    // The service answers the booking only after the client's time-out: the user reads
    // that it timed out, the dialog stays with the form, and the late answer changes
    // nothing; the next press books.
    void slowBookingTimesOutAndStays()
    {
        QTRY_VERIFY_WITH_TIMEOUT(home->isEnabled(), 10000);
        home->findChild<QPushButton*>(QStringLiteral("btnMtgCreate"))->click();
        QPointer<ScheduleMeeting> dlg;
        QTRY_VERIFY((dlg = visibleTopLevel<ScheduleMeeting>()));
        QTRY_COMPARE_WITH_TIMEOUT(findFormWidget<QLabel*>(dlg, "lblMtgMaxPersonCount")->text(),
                                  QStringLiteral("300人"), 10000);
        // The form has to finish loading before the fault is armed, so that the delay meets the
        // booking and not the preparation.
        QTRY_VERIFY_WITH_TIMEOUT(loaded(dlg), 10000);
        auto* name = findFormWidget<QLineEdit*>(dlg, "lEditMtgName");
        name->setText(QStringLiteral("慢速预定"));
        lateReplies = 0;
        previousHandler = qInstallMessageHandler(countLateReplies);
        // A failed check returns from the slot at once; the guard puts the previous handler back
        // on that path as well.
        const auto restore = qScopeGuard([] { qInstallMessageHandler(previousHandler); });
        // The delay of 6500 ms has to outlast the client's own time-out, or the booking would
        // simply succeed.
        QVERIFY(
            platform.postForm(QStringLiteral("_control/fault"), "mode=slow&path=createMeeting&delayMs=6500")
                .success());
        findFormWidget<QPushButton*>(dlg, "pBtnBookMeeting")->click();
        // On failure the message lists the toasts that were showing.
        QTRY_VERIFY2_WITH_TIMEOUT(toastTexts(dlg).contains(QStringLiteral("请求超时")),
                                  qPrintable(toastTexts(dlg).join("|")), 10000);
        // The form must become usable again after the time-out, as the second press depends on it.
        QTRY_VERIFY_WITH_TIMEOUT(loaded(dlg), 5000);
        for (const QString& text : toastTexts(dlg))
            QVERIFY2(!text.contains(QLatin1String("Error")), qPrintable(text));
        // Past the late answer (the simulator's log has it): still open, as the user left it.
        QTRY_VERIFY_WITH_TIMEOUT(lateReplies > 0, 10000);
        QVERIFY(dlg && dlg->isVisible());
        // The typed subject is still there, so the user can retry without filling in the form
        // again.
        QCOMPARE(name->text(), QStringLiteral("慢速预定"));
        findFormWidget<QPushButton*>(dlg, "pBtnBookMeeting")->click();
        QTRY_VERIFY_WITH_TIMEOUT(dlg.isNull(), 10000);
    }
};

int main(int argc, char** argv)
{
    return runAppTest<TestE2eSchedule>(argc, argv);
}

#include "tst_e2e_schedule.moc"
