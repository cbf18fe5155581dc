// The schedule dialog through its real widgets against the local HTTP test server, with
// the dialog's clock set by the test (TZ=UTC for these cases).

#include "apptestmain.h"
#include "basevalues.h"
#include "meetingbodies.h"
#include "scheduledialogfixture.h"
#include "testrecords.h"
#include "tmmtgcreatehttp.h"
#include "wemeetmanager.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimeEdit>
#include <QtTest>

using namespace ScheduleKit;

// Makes the type storable in a QVariant, which QTest::addColumn and QFETCH need for the scripted
// answers in failedLoads and failedBooking. The macro specialises a Qt template, so it has to stay
// at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(ScriptedResponse)

namespace {

// The same constants are used to script an answer with setRoute and to look up what was sent with
// requestsTo, so a case cannot script one path and count another.
const QByteArray capacityPath = "/tencent-meeting/meeting/getMeetingMaxPeople";
const QByteArray detailPath = "/tencent-meeting/meeting/queryMeetingDetail";
const QByteArray createPath = "/tencent-meeting/meeting/createMeeting";

// The day the dialog's clock is set to in the cases for a new meeting. The cases that change a
// meeting use 8 June instead, because the meeting in the fixture starts that day at 12:00.
const QDate today(2030, 6, 12);

// Filled by keepLogLine and emptied in init(), so a count taken from it covers the current data
// row alone. failedBooking reads it to learn that a late answer has arrived.
QStringList logLines;
QtMessageHandler previousHandler = nullptr;

// Stores the text first and then hands the message on to the handler that was installed before, so
// recording does not swallow messages. The signature is fixed by QtMessageHandler.
void keepLogLine(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    logLines << message;
    // Null until initTestCase() stores the handler it replaced; without one the line is just kept.
    if (previousHandler)
        previousHandler(type, context, message);
}

// Wraps one meeting in the list form in which the detail service answers. Cases that vary the
// meeting edit the fixture object first and pass the result through here.
ScriptedResponse detailAnswer(const QJsonObject& meeting)
{
    return ScriptedResponse::success(
        QJsonObject{{"meetingNumber", 1}, {"meetingInfoList", QJsonArray{meeting}}});
}

} // namespace

// Each case runs the same way: init() scripts good answers, the case may replace a route, open()
// creates the dialog, the widgets are operated, and book() presses confirm and returns the JSON
// that reached the server. Routes must therefore be set before the call that uses them. After a
// successful booking the dialog goes away by itself, which the cases see as dlg turning null;
// cleanup() deletes it otherwise. QObject has to stay the first base class, as moc requires it.
class TestScheduleMeeting : public QObject, ScheduleDialogFixture {
    Q_OBJECT

    // Opens the dialog at the given local time and waits for its loads to end.
    bool open(const QString& meetingCode, const QDateTime& now, int expectedRequests)
    {
        // Set before the constructor runs, since the default start and end are derived from the
        // current time.
        clock.set(now);
        // An empty meeting code opens the form for a new meeting, a filled one for changing that
        // meeting. The dialog has no parent, so cleanup() is what deletes it if it has not closed
        // itself.
        dlg = new ScheduleMeeting(meetingCode, nullptr);
        dlg->show();
        QApplication::setActiveWindow(dlg);
        if (!QTest::qWaitForWindowExposed(dlg))
            return false;
        // A new meeting expects 1 request (capacity), an existing one 2 (capacity and detail). The
        // count alone is not enough, because a request is on record before its answer has been
        // applied; idle() covers that second half. A false result after 10 s fails the QVERIFY
        // around the call.
        return QTest::qWaitFor([&] { return server.requestCount() >= expectedRequests && idle(); }, 10000);
    }

    // Clicks the confirm button; the create request's body when one was sent.
    QJsonObject book()
    {
        // Counted before the click, so that a request from an earlier booking in the same case is
        // not mistaken for the new one.
        const int before = requestsTo(server, createPath).size();
        w<QPushButton*>("pBtnBookMeeting")->click();
        // A refused booking shows up as no request within 300 ms, and the empty object stands for
        // that. Each refusal case thus takes the full 300 ms. The wait runs the event loop, so
        // toasts and answers may already have been handled when this returns.
        if (!QTest::qWaitFor([&] { return requestsTo(server, createPath).size() > before; }, 300))
            return QJsonObject();
        // Returned once the request has arrived, which can be before the dialog has its answer.
        // Callers that check the outcome therefore go on with QTRY_VERIFY.
        return requestsTo(server, createPath).last().jsonBody();
    }

    // Picks a row of the start list. The rows carry the date of the clock's day, so this suits
    // cases that leave the start date there. A failing QVERIFY in here returns from this helper
    // but not from its caller; the case is still marked as failed.
    void pickStart(const QTime& time)
    {
        QVERIFY(pickRow(startPicker(), QDateTime(clock.now().date(), time)));
    }

private slots:
    // Runs once before the first case. The base values are shared by the cases and turn up again
    // in their checks: the token as access_token or Authorization, the tenant as tenant_info, and
    // the person's name in the default subject.
    void initTestCase()
    {
        QVERIFY(server.start());
        // Read after start(), so the address is that of the running server.
        baseValues->serviceUrl = server.baseUrl();
        baseValues->gatewayAccessToken = QStringLiteral("gw-token");
        baseValues->gatewayTenantInfo = QStringLiteral("tn600001");
        baseValues->tmPersonName = QStringLiteral("张三");
        // The returned handler is kept because keepLogLine forwards to it.
        previousHandler = qInstallMessageHandler(keepLogLine);
    }

    // Runs before each case and again before each data row. It scripts a successful answer for
    // capacity, detail and create; a case that needs another answer replaces the route before it
    // opens the dialog or books.
    void init()
    {
        // Without this, lines logged by an earlier row would be counted in failedBooking, which
        // expects exactly one match.
        logLines.clear();
        server.reset();
        server.setRoute("GET", capacityPath, ScriptedResponse::success(300));
        server.setRoute("POST", detailPath, detailAnswer(fixture(QStringLiteral("detail_hosted.json"))));
        server.setRoute(
            "POST", createPath,
            ScriptedResponse::success(QJsonObject{{"meetingCode", "955500011"}, {"meetingId", "1"}}));
    }

    // Runs after failed cases too. When the dialog has already closed itself dlg is null, and
    // deleting null does nothing.
    void cleanup() { delete dlg; }

    // The rule behind the rows: the start is the next half hour after now and the end is 30
    // minutes later. Both carry a full date, because the next half hour may fall on the following
    // day.
    void opensWithDefaultTimes_data()
    {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        // 14:10:25 lies in the first half of the hour, so the start is 14:30 and the end 15:00.
        QTest::newRow("14:10") << QTime(14, 10, 25) << QDateTime(today, QTime(14, 30))
                               << QDateTime(today, QTime(15, 0));
        // In the second half of the hour the start goes to the next full hour: 14:40 gives 15:00
        // to 15:30.
        QTest::newRow("14:40") << QTime(14, 40) << QDateTime(today, QTime(15, 0))
                               << QDateTime(today, QTime(15, 30));
        // A tenth of a second before the half hour. Seconds and milliseconds must not be rounded
        // up first: 10:30 is still ahead, so the start is 10:30 and not 11:00.
        QTest::newRow("10:29:59") << QTime(10, 29, 59, 900) << QDateTime(today, QTime(10, 30))
                                  << QDateTime(today, QTime(11, 0));
        // The next half hour after 23:50 is midnight, so both date fields must show 13 June and
        // not 12 June.
        QTest::newRow("23:50") << QTime(23, 50) << QDateTime(today.addDays(1), QTime(0, 0))
                               << QDateTime(today.addDays(1), QTime(0, 30));
        // Just after midnight the start is 00:30 of the same day, not 00:00, which has passed.
        QTest::newRow("00:10") << QTime(0, 10) << QDateTime(today, QTime(0, 30))
                               << QDateTime(today, QTime(1, 0));
    }

    void opensWithDefaultTimes()
    {
        QFETCH(QTime, now);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        // One request is expected, since without a meeting code there is no detail to load.
        QVERIFY(open(QString(), QDateTime(today, now), 1));

        QCOMPARE(dlg->windowTitle(), QStringLiteral("预定会议"));
        QCOMPARE(w<QLabel*>("lblTitle")->text(), QStringLiteral("预定会议"));
        QCOMPARE(w<QPushButton*>("pBtnBookMeeting")->text(), QStringLiteral("预定会议"));
        QCOMPARE(dlg->size(), QSize(395, 687));

        auto* startDate = w<QDateTimeEdit*>("IEditMtgStartDate");
        auto* endDate = w<QDateTimeEdit*>("IEditMtgEndDate");
        QCOMPARE(startDate->date(), start.date());
        // The earliest date that can be chosen is the day of the default start. In the 23:50 row
        // that is 13 June, so 12 June is no longer on offer.
        QCOMPARE(startDate->minimumDate(), start.date());
        QCOMPARE(startPicker()->dateTime(), start);
        QCOMPARE(endPicker()->dateTime(), end);
        QCOMPARE(endDate->date(), end.date());
        QCOMPARE(endDate->minimumDate(), end.date());
        // The end date may run one day past its default, which leaves room for a meeting that
        // crosses midnight. With 23:50 as now, the range is 13 to 14 June.
        QCOMPARE(endDate->maximumDate(), end.date().addDays(1));

        // Start list: the 48 half hours of today; end list: start + 30 min … start + 24 h.
        const QList<QDateTime> starts = startPicker()->timeList();
        // The expected list is that of the clock's day in each row, also for 23:50, where the
        // chosen start already lies on the next day.
        QCOMPARE(starts.size(), 48);
        QCOMPARE(starts.first(), QDateTime(today, QTime(0, 0)));
        QCOMPARE(starts.last(), QDateTime(today, QTime(23, 30)));
        const QList<QDateTime> ends = endPicker()->timeList();
        QCOMPARE(ends.size(), 48);
        // The first end row equals the default end, as both are start + 30 minutes. With a start
        // of 14:30 the list runs from 15:00 to 14:30 of the next day: 48 steps of 30 minutes make
        // 24 hours.
        QCOMPARE(ends.first(), end);
        QCOMPARE(ends.last(), start.addDays(1));
        // Both pickers are the same class and differ by this mode. The cast gives QCOMPARE the
        // same type on both sides.
        QCOMPARE(startPicker()->timeMode(), int(ZQDateTimeComboBox::StartMode));
        QCOMPARE(endPicker()->timeMode(), int(ZQDateTimeComboBox::EndMode));

        // New meeting defaults, and the capacity as the service gave it.
        QCOMPARE(w<QLineEdit*>("lEditMtgName")->text(), QStringLiteral("张三预定的会议"));
        // From here on the option boxes: joining before the host and joining muted are on by
        // default, the others are off.
        QVERIFY(w<QCheckBox*>("chkBoxSetPreJoin")->isChecked());
        QVERIFY(w<QCheckBox*>("chkBoxSetMuteJoin")->isChecked());
        QVERIFY(!w<QCheckBox*>("chkBoxSetWaitroom")->isChecked());
        QVERIFY(!w<QCheckBox*>("chkBoxSetWatermark")->isChecked());
        QVERIFY(!w<QCheckBox*>("chkBoxSetPassword")->isChecked());
        // isHidden() tells whether the field itself was hidden, whereas !isVisible() would also
        // hold if merely a parent were hidden.
        QVERIFY(w<QLineEdit*>("IEditMtgPassword")->isHidden());
        QCOMPARE(w<QLabel*>("lblMtgMaxPersonCount")->text(), QStringLiteral("300人"));
        const QList<RecordedRequest> capacity = requestsTo(server, capacityPath);
        QCOMPARE(capacity.size(), 1);
        // The capacity request carries the token in the query string, unlike the create request,
        // which sends it in the Authorization header (see newMeetingBody).
        QCOMPARE(capacity.first().queryValue("access_token"), QStringLiteral("gw-token"));
        QCOMPARE(capacity.first().queryValue("tenant_info"), QStringLiteral("tn600001"));
        QVERIFY(requestsTo(server, detailPath).isEmpty());
    }

    void formScrollsAndTheOpenListLiesOnTop()
    {
        QVERIFY(open(QString(), QDateTime(today, QTime(14, 10)), 1));
        auto* area = w<QScrollArea*>("scrollArea");
        QCOMPARE(area->verticalScrollBar()->objectName(), QStringLiteral("shareInfoQScrollBar"));
        QVERIFY(area->verticalScrollBar()->maximum() > 0); // 670 px of rows in 572
        QCOMPARE(w<QPushButton*>("pBtnBookMeeting")->parentWidget(), w<QWidget*>("backgroundWidget"));

        // The start list drops down over the end time below it.
        find<QPushButton*>(startPicker(), "pBtnShowList")->click();
        // The list opens inside the picker, whose own height is then 190, and not in a separate
        // window. It can therefore be covered by sibling widgets, which the next checks rule out.
        QCOMPARE(startPicker()->height(), 190);
        QWidget* content = startPicker()->parentWidget();
        // A point 40 px in from the start picker's left edge and 10 px below the end picker's top.
        // Both positions are in the coordinates of the widget that holds the pickers.
        const QPoint overEndTime(startPicker()->x() + 40, endPicker()->y() + 10);
        QVERIFY(startPicker()->geometry().contains(overEndTime));
        // The geometry check above proves that the two overlap, not which is in front. childAt()
        // returns the widget a click at that point would reach, so it shows the stacking order.
        QWidget* hit = content->childAt(overEndTime);
        // The hit has to be a widget inside the start picker, such as a part of its list. A null
        // hit or one in the end picker fails.
        QVERIFY(hit && startPicker()->isAncestorOf(hit));
    }

    // The two time pickers are one widget twice: their fields and list buttons say which
    // time each one sets, apart from the date fields beside them; each caption is tied to
    // its field, which a screen reader then reports as labelled by it.
    void fieldsSayWhichIsWhich()
    {
        QVERIFY(open(QString(), QDateTime(today, QTime(14, 10)), 1));
        // Returns the name a screen reader would be given. A widget without an accessible
        // interface gives an empty string, so the comparison fails with a readable message instead
        // of a crash.
        auto nameOf = [](QWidget* widget) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
            return iface ? iface->text(QAccessible::Name) : QString();
        };
        // Both pickers contain children with the same object names, so each lookup starts from one
        // picker and not from the dialog.
        QCOMPARE(nameOf(find<QTimeEdit*>(startPicker(), "tEditTime")), QStringLiteral("开始时间"));
        QCOMPARE(nameOf(find<QTimeEdit*>(endPicker(), "tEditTime")), QStringLiteral("结束时间"));
        QCOMPARE(nameOf(find<QPushButton*>(startPicker(), "pBtnShowList")), QStringLiteral("选择开始时间"));
        QCOMPARE(nameOf(find<QPushButton*>(endPicker(), "pBtnShowList")), QStringLiteral("选择结束时间"));
        QCOMPARE(nameOf(w<QWidget*>("IEditMtgStartDate")), QStringLiteral("开始日期"));
        QCOMPARE(nameOf(w<QWidget*>("IEditMtgEndDate")), QStringLiteral("结束日期"));

        // Caption and field by object name. The start and end captions belong to the date fields;
        // the time fields beside them have names of their own, checked above. The password field
        // is included although it is hidden while the password option is off.
        const QPair<const char*, const char*> captions[] = {{"lblMtgName", "lEditMtgName"},
                                                            {"lblMtgStartTime", "IEditMtgStartDate"},
                                                            {"lblMtgEndTime", "IEditMtgEndDate"},
                                                            {"lblMtgPassword", "IEditMtgPassword"}};
        for (const auto& [label, field] : captions) {
            // The buddy set on the QLabel is what Qt turns into the accessible label relation
            // looked up next.
            QCOMPARE(w<QLabel*>(label)->buddy(), w<QWidget*>(field));
            bool labelled = false;
            const auto relations =
                QAccessible::queryAccessibleInterface(w<QWidget*>(field))->relations(QAccessible::Label);
            // A widget can have several relations, so the loop looks for one whose object is this
            // caption rather than taking the first.
            for (const auto& relation : relations)
                labelled = labelled || relation.first->object() == w<QLabel*>(label);
            // The field's name is the failure text, as the line number alone would not tell which
            // pair of the loop failed.
            QVERIFY2(labelled, field);
        }
    }

    void startAt23OffersEndsToTheNextDay()
    {
        QVERIFY(open(QString(), QDateTime(today, QTime(14, 10)), 1));
        // Created before the booking so that no emission is missed. A QSignalSpy keeps what it
        // recorded, so its count can still be read after the dialog is gone.
        QSignalSpy updated(dlg.data(), &ScheduleMeeting::sendTmMtgUpdatedSignal);
        pickStart(QTime(23, 0));
        QCOMPARE(startPicker()->dateTime(), QDateTime(today, QTime(23, 0)));
        // Picking a start resets the end to start + 30 minutes: 23:00 gives 23:30, still on the
        // same day.
        QCOMPARE(endPicker()->dateTime(), QDateTime(today, QTime(23, 30)));

        find<QPushButton*>(endPicker(), "pBtnShowList")->click();
        const QStringList rows = rowTexts(endPicker());
        QCOMPARE(rows.size(), 48);
        // Each row shows the end time and the resulting length. From 23:00 the first row is 23:30
        // with 30 minutes, and the last shows 23:00 again, this time of the next day, with 24
        // hours.
        QCOMPARE(rows.first(), QStringLiteral("23:30(30分钟)"));
        QCOMPARE(rows.last(), QStringLiteral("23:00(24小时)"));
        QCOMPARE(listOf(endPicker())->currentRow(), 0);
        // Rows count from 0, so 47 is the last of the 48. Its date is the next day, and the end
        // date field has to follow.
        clickRow(endPicker(), 47);
        QCOMPARE(endPicker()->dateTime(), QDateTime(today.addDays(1), QTime(23, 0)));
        QCOMPARE(w<QDateTimeEdit*>("IEditMtgEndDate")->date(), today.addDays(1));

        // One minute more than 24 hours, typed: refused, nothing sent.
        stepTime(endPicker(), true, 1);
        // The picker itself takes the value that is too long: 23:00 on 12 June to 23:01 on 13 June
        // is 24 h 1 min. The limit is checked when the user confirms.
        QCOMPARE(endPicker()->dateTime(), QDateTime(today.addDays(1), QTime(23, 1)));
        QVERIFY(book().isEmpty());
        QVERIFY(toasts(dlg).contains(QStringLiteral("会议总时长不得超出24小时")));

        // Exactly 24 hours: accepted.
        stepTime(endPicker(), true, -1);
        const QJsonObject body = book();
        QCOMPARE(body.value("startTime").toString(), QStringLiteral("2030-06-12 23:00:00"));
        QCOMPARE(body.value("endTime").toString(), QStringLiteral("2030-06-13 23:00:00"));
        // The dialog goes away after the create answer, which comes after book() has returned,
        // hence the wait. The refused attempt before it must not have emitted the signal, so the
        // count below is 1.
        QTRY_VERIFY(dlg.isNull());
        QCOMPARE(updated.count(), 1);
    }

    void endAfterMidnightMovesTheEndDate()
    {
        QVERIFY(open(QString(), QDateTime(today, QTime(14, 10)), 1));
        pickStart(QTime(23, 0));
        auto* endDate = w<QDateTimeEdit*>("IEditMtgEndDate");
        // The end is 23:30 at this point, so the date has not moved yet. That makes the change
        // after picking the 00:00 row meaningful.
        QCOMPARE(endDate->date(), today);
        QVERIFY(pickRow(endPicker(), QDateTime(today.addDays(1), QTime(0, 0))));
        QCOMPARE(endDate->date(), today.addDays(1));
        // Not beyond the start date + 1 day.
        endDate->setDate(today.addDays(2));
        // The date field cuts 14 June back to its maximum, which is the start date plus one day,
        // 13 June.
        QCOMPARE(endDate->date(), today.addDays(1));
        QCOMPARE(book().value("endTime").toString(), QStringLiteral("2030-06-13 00:00:00"));
    }

    void startDateMovesTheEnd()
    {
        QVERIFY(open(QString(), QDateTime(today, QTime(14, 10)), 1));
        auto* startDate = w<QDateTimeEdit*>("IEditMtgStartDate");
        auto* endDate = w<QDateTimeEdit*>("IEditMtgEndDate");
        // Only the date is changed here. The end keeps its time of day and moves along: 12 June
        // 14:30 to 15:00 becomes 15 June 14:30 to 15:00, and the allowed end dates become 15 and
        // 16 June.
        startDate->setDate(today.addDays(3));
        QCOMPARE(endDate->minimumDate(), today.addDays(3));
        QCOMPARE(endDate->maximumDate(), today.addDays(4));
        QCOMPARE(endDate->date(), today.addDays(3));
        QCOMPARE(endPicker()->dateTime(), QDateTime(today.addDays(3), QTime(15, 0)));
        const QJsonObject body = book();
        QCOMPARE(body.value("startTime").toString(), QStringLiteral("2030-06-15 14:30:00"));
        QCOMPARE(body.value("endTime").toString(), QStringLiteral("2030-06-15 15:00:00"));
    }

    void timeChecks_data()
    {
        // Names the branch of timeChecks() that brings about the bad state. Each row expects a
        // different message, which shows that the intended check was the one to refuse.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("start passed") << "clock"
                                      << "会议开始时间应大于当前时间";
        QTest::newRow("end passed") << "endDate"
                                    << "会议结束时间应大于当前时间";
        QTest::newRow("end equals start") << "endTime"
                                          << "会议开始时间应小于结束时间";
    }

    void timeChecks()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        QVERIFY(open(QString(), QDateTime(today, QTime(14, 10)), 1));
        if (change == QLatin1String("clock")) {
            // The default start is 14:30. One second later it has passed, although the dialog was
            // opened in time; so the comparison uses the clock at the moment of confirming, not
            // the one at opening.
            clock.set(QDateTime(today, QTime(14, 30, 1)));
        } else if (change == QLatin1String("endDate")) {
            // The row for 00:00 of the next day is picked first, because it sets the end's time to
            // midnight. Moving the date back then leaves 12 June 00:00, which is before now
            // (14:10) and also before the start (23:00). The message expected is the one about the
            // current time.
            pickStart(QTime(23, 0));
            QVERIFY(pickRow(endPicker(), QDateTime(today.addDays(1), QTime(0, 0))));
            w<QDateTimeEdit*>("IEditMtgEndDate")->setDate(today); // today 00:00
        } else {
            // From the default end of 15:00, one hour down gives 14:00 and 30 minutes up gives
            // 14:30, the same as the start. The false and true arguments select hours and minutes.
            stepTime(endPicker(), false, -1);
            stepTime(endPicker(), true, 30);
            QCOMPARE(endPicker()->dateTime(), startPicker()->dateTime());
        }
        QVERIFY(book().isEmpty());
        QVERIFY(toasts(dlg).contains(message));
        // dlg is tested first since it turns null once the dialog is deleted.
        QVERIFY(dlg && dlg->isVisible());
    }

    void passwordRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::addColumn<QString>("sent");
        QTest::newRow("nothing") << ""
                                 << "入会密码不能为空"
                                 << "";
        QTest::newRow("three digits") << "123"
                                      << "请输入4-6位数字密码"
                                      << "";
        // The field drops letters as they are typed, so it is still empty at the check. That is
        // why the message is the one for a missing password and not the one about 4 to 6 digits.
        QTest::newRow("letters are not taken") << "abcd"
                                               << "入会密码不能为空"
                                               << "";
        QTest::newRow("four digits") << "1234"
                                     << ""
                                     << "1234";
        // Digits beyond the sixth are ignored while typing: 12345678 is stored and sent as 123456.
        QTest::newRow("at most six") << "12345678"
                                     << ""
                                     << "123456";
    }

    void passwordRules()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, sent);
        QVERIFY(open(QString(), QDateTime(today, QTime(14, 10)), 1));
        // Switching the option on shows the field, which has to be visible before keys are sent to
        // it.
        w<QCheckBox*>("chkBoxSetPassword")->click();
        auto* password = w<QLineEdit*>("IEditMtgPassword");
        QVERIFY(password->isVisible());
        // Typed key by key because QLineEdit checks keyboard input against its validator, which
        // setText() would skip.
        QTest::keyClicks(password, typed);
        const QJsonObject body = book();
        if (message.isEmpty()) {
            // Compared as QJsonValue, so the type counts too: the flag must be a JSON boolean and
            // the password a string, not a number.
            QCOMPARE(body.value("needPassword"), QJsonValue(true));
            QCOMPARE(body.value("password"), QJsonValue(sent));
        } else {
            QVERIFY(body.isEmpty());
            QVERIFY(toasts(dlg).contains(message));
        }
    }

    void passwordOffClearsAndHides()
    {
        QVERIFY(open(QString(), QDateTime(today, QTime(14, 10)), 1));
        auto* box = w<QCheckBox*>("chkBoxSetPassword");
        auto* password = w<QLineEdit*>("IEditMtgPassword");
        box->click();
        QTest::keyClicks(password, "4321");
        box->click();
        QVERIFY(password->isHidden());
        // The text is removed when the option is switched off, not just hidden. Switching it on
        // again must not bring back 4321.
        QVERIFY(password->text().isEmpty());
        box->click();
        QVERIFY(password->text().isEmpty());
        // The fourth click leaves the option off, which is the state the body is checked for.
        box->click();
        const QJsonObject body = book();
        QCOMPARE(body.value("needPassword"), QJsonValue(false));
        // The member must be present as an empty string. A missing one would read as undefined,
        // which is not equal to it.
        QCOMPARE(body.value("password"), QJsonValue(QString()));
    }

    void newMeetingBody()
    {
        QVERIFY(open(QString(), QDateTime(today, QTime(14, 10)), 1));
        const QJsonObject body = book();
        // The whole request is fetched as well, since book() returns the body without query and
        // headers.
        const RecordedRequest request = requestsTo(server, createPath).last();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.queryValue("tenant_info"), QStringLiteral("tn600001"));
        QCOMPARE(request.header("Authorization"), QByteArray("gw-token"));

        const QJsonObject expected =
            MeetingBodies::newMeeting(QStringLiteral("张三预定的会议"), QStringLiteral("2030-06-12 14:30:00"),
                                      QStringLiteral("2030-06-12 15:00:00"));
        // QJsonObject compares the set of keys as well as the values, so a superfluous member
        // fails this just as a missing one does.
        QCOMPARE(body, expected); // types included: 1 is a number, false a boolean
        QVERIFY(body.value("meetingType").isDouble());
        // Without recording the key is left out altogether, rather than sent as 0 or null.
        QVERIFY(!body.contains("recordType"));
        QTRY_VERIFY(dlg.isNull());
    }

    void changedMeetingBody()
    {
        // Opened at 09:10 on the meeting's day, before its start at 12:00, so the booking further
        // down is not refused for a start in the past.
        QVERIFY(open(QStringLiteral("912345678"), QDateTime(QDate(2030, 6, 8), QTime(9, 10)), 2));
        QCOMPARE(dlg->windowTitle(), QStringLiteral("修改会议"));
        QCOMPARE(w<QLabel*>("lblTitle")->text(), QStringLiteral("修改会议"));
        QCOMPARE(w<QPushButton*>("pBtnBookMeeting")->text(), QStringLiteral("确认修改"));
        // value(0) gives an empty record when there is no request, so the comparisons below fail
        // instead of the list access.
        const RecordedRequest detail = requestsTo(server, detailPath).value(0);
        QCOMPARE(detail.queryValue("meetingCode"), QStringLiteral("912345678"));
        QCOMPARE(detail.queryValue("tenant_info"), QStringLiteral("tn600001"));
        QCOMPARE(detail.queryValue("instanceId"), QStringLiteral("1"));

        // The form shows the meeting; the end survives the start's reset of the end.
        QCOMPARE(w<QLineEdit*>("lEditMtgName")->text(), QStringLiteral("季度经营分析会"));
        QCOMPARE(w<QDateTimeEdit*>("IEditMtgStartDate")->date(), QDate(2030, 6, 8));
        QCOMPARE(startPicker()->dateTime(), QDateTime(QDate(2030, 6, 8), QTime(12, 0)));
        // The end proves the order of loading: setting the start of 12:00 moves the end to 12:30,
        // so the loaded 14:00 has to be applied after it.
        QCOMPARE(endPicker()->dateTime(), QDateTime(QDate(2030, 6, 8), QTime(14, 0)));
        QVERIFY(w<QCheckBox*>("chkBoxSetPassword")->isChecked());
        QCOMPARE(w<QLineEdit*>("IEditMtgPassword")->text(), QStringLiteral("246810"));
        QVERIFY(w<QCheckBox*>("chkBoxSetWaitroom")->isChecked());
        QVERIFY(!w<QCheckBox*>("chkBoxSetPreJoin")->isChecked());
        QVERIFY(w<QCheckBox*>("chkBoxSetMuteJoin")->isChecked());
        QVERIFY(w<QCheckBox*>("chkBoxSetWatermark")->isChecked());

        // The subject is the one thing changed before the body is compared. Whatever else the
        // meeting had must come back as it was loaded.
        w<QLineEdit*>("lEditMtgName")->setText(QStringLiteral("季度经营分析会（调整）"));
        // The invitees in the form the create service takes, with the user id under both id and
        // userId.
        const QJsonObject guests[] = {{{"id", "u1002"},
                                       {"userId", "u1002"},
                                       {"personName", "李娜"},
                                       {"telephone", "13800000002"},
                                       {"areaCode", "+86"}},
                                      {{"id", "u1003"},
                                       {"userId", "u1003"},
                                       {"personName", "王芳"},
                                       {"telephone", "13700000007"},
                                       {"areaCode", "+86"}},
                                      // No id of its own: it stays a phone-only invitee, not a second 王芳,
                                      // although 王芳 is listed with its number.
                                      {{"id", ""},
                                       {"userId", ""},
                                       {"personName", "外部嘉宾"},
                                       {"telephone", "13900000009"},
                                       {"areaCode", "+86"}}};
        // Members up to enableWatermark mirror the form's fields. The others, such as host, the
        // live settings, guests and joinUrl, are carried over from the loaded detail and would be
        // lost on saving if they were dropped. The id is a string because its 20 digits exceed
        // what a JSON number held as a double can represent exactly.
        const QJsonObject expected{{"subject", "季度经营分析会（调整）"},
                                   {"startTime", "2030-06-08 12:00:00"},
                                   {"endTime", "2030-06-08 14:00:00"},
                                   {"needPassword", true},
                                   {"password", "246810"},
                                   {"enableWaitingRoom", true},
                                   {"enterBeforeHost", false},
                                   {"muteEnableJoin", true},
                                   {"enableWatermark", true},
                                   {"id", "17000000000000000042"},
                                   {"meetingType", 2},
                                   {"host", "u1001"},
                                   {"enableLive", false},
                                   {"enableRecord", true},
                                   {"recordType", 2},
                                   {"enableLiveReplay", false},
                                   {"enableLiveIm", true},
                                   {"liveSubject", "经营分析直播"},
                                   {"liveSummary", "季度回顾"},
                                   {"livePassword", "8899"},
                                   {"idel", false},
                                   {"guest", QJsonArray{guests[0], guests[1], guests[2]}},
                                   {"joinUrl", "http://127.0.0.1/j/912345678"}};
        // Takes the body without sending it. Both sides go through QJsonDocument, so spacing and
        // member order do not matter, and a mismatch is shown as text.
        QCOMPARE(QJsonDocument(QJsonDocument::fromJson(dlg->requestBody().toUtf8()).object()).toJson(),
                 QJsonDocument(expected).toJson());

        // A new start time moves the end to start + 30 minutes.
        pickStart(QTime(13, 0));
        // The end loaded from the meeting is not kept once the user picks a new start: 13:00 gives
        // 13:30, although the meeting used to last two hours.
        const QJsonObject body = book();
        QCOMPARE(body.value("startTime").toString(), QStringLiteral("2030-06-08 13:00:00"));
        QCOMPARE(body.value("endTime").toString(), QStringLiteral("2030-06-08 13:30:00"));
        // Changing a meeting uses the same create path as a new one; the id in the body is what
        // refers to the existing meeting.
        QCOMPARE(body.value("id").toString(), QStringLiteral("17000000000000000042"));
        QTRY_VERIFY(dlg.isNull());
    }

    // Whatever mix of invitees the detail lists, each one goes back with its name, number
    // and area code, a phone-only one with empty ids.
    void inviteesKept_data()
    {
        // What the detail answer lists, against what the create request must hold for it, in the
        // same order.
        QTest::addColumn<QJsonArray>("listed");
        QTest::addColumn<QJsonArray>("sent");
        // The two services name things differently: guestName becomes personName, phoneNumber
        // becomes telephone, and userId fills both id and userId. nickName is not sent on.
        const QJsonObject zhang{{"guestName", "张伟"},
                                {"phoneNumber", "13800000001"},
                                {"areaCode", "+86"},
                                {"userId", "u1001"},
                                {"nickName", 13800000001.0}};
        const QJsonObject zhangSent{{"id", "u1001"},
                                    {"userId", "u1001"},
                                    {"personName", "张伟"},
                                    {"telephone", "13800000001"},
                                    {"areaCode", "+86"}};
        // A user id that is present but empty marks an invitee known by phone alone. Name, number
        // and area code still have to go back.
        QTest::newRow("user and phone-only")
            << QJsonArray{zhang, QJsonObject{{"guestName", "王芳"},
                                             {"phoneNumber", "13600000003"},
                                             {"areaCode", "+86"},
                                             {"userId", ""},
                                             {"nickName", 13600000003.0}}}
            << QJsonArray{zhangSent, QJsonObject{{"id", ""},
                                                 {"userId", ""},
                                                 {"personName", "王芳"},
                                                 {"telephone", "13600000003"},
                                                 {"areaCode", "+86"}}};
        // No user id member at all, the number as a JSON number, another country.
        QTest::newRow("phone-only first, numeric number")
            << QJsonArray{QJsonObject{
                              {"guestName", "陈静"}, {"phoneNumber", 91234567.0}, {"areaCode", "+852"}},
                          zhang}
            << QJsonArray{QJsonObject{{"id", ""},
                                      {"userId", ""},
                                      {"personName", "陈静"},
                                      {"telephone", "91234567"},
                                      {"areaCode", "+852"}},
                          zhangSent};
        // Where the detail gives no area code, the key is left out of the request too, rather than
        // filled with an empty or assumed code. Two invitees without an id must also stay two
        // entries.
        QTest::newRow("two phone-only, no area code")
            << QJsonArray{QJsonObject{{"guestName", "嘉宾甲"}, {"phoneNumber", "13900000001"}},
                          QJsonObject{{"guestName", "嘉宾乙"}, {"phoneNumber", "13900000002"}}}
            << QJsonArray{
                   QJsonObject{
                       {"id", ""}, {"userId", ""}, {"personName", "嘉宾甲"}, {"telephone", "13900000001"}},
                   QJsonObject{
                       {"id", ""}, {"userId", ""}, {"personName", "嘉宾乙"}, {"telephone", "13900000002"}}};
    }

    void inviteesKept()
    {
        QFETCH(QJsonArray, listed);
        QFETCH(QJsonArray, sent);
        QJsonObject meeting = fixture(QStringLiteral("detail_hosted.json"));
        // Replaces the fixture's own guests and leaves the rest of the meeting valid, so the
        // booking is accepted.
        meeting.insert("guests", listed);
        server.setRoute("POST", detailPath, detailAnswer(meeting));
        QVERIFY(open(QStringLiteral("912345678"), QDateTime(QDate(2030, 6, 8), QTime(9, 10)), 2));
        // Array comparison includes the order, and each object's keys have to match exactly.
        QCOMPARE(book().value("guest").toArray(), sent);
    }

    void recordType_data()
    {
        QTest::addColumn<QJsonValue>("autoRecordType");
        QTest::addColumn<bool>("enableRecord");
        QTest::addColumn<int>("recordType"); // 0: no key
        // Cloud recording is sent as 2 and local as 1. With none, an empty value or no value,
        // recording is off and recordType is left out.
        QTest::newRow("cloud") << QJsonValue("cloud") << true << 2;
        QTest::newRow("local") << QJsonValue("local") << true << 1;
        QTest::newRow("none") << QJsonValue("none") << false << 0;
        QTest::newRow("empty") << QJsonValue("") << false << 0;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << false << 0;
    }

    void recordType()
    {
        QFETCH(QJsonValue, autoRecordType);
        QFETCH(bool, enableRecord);
        QFETCH(int, recordType);
        QJsonObject meeting = fixture(QStringLiteral("detail_hosted.json"));
        QJsonObject settings = meeting.value("settings").toObject();
        // An undefined value in the row stands for a detail without this member, so it is taken
        // out of the fixture's settings.
        if (autoRecordType.isUndefined())
            settings.remove("autoRecordType");
        else
            settings.insert("autoRecordType", autoRecordType);
        // toObject() returned a copy, so the edited settings have to be put back into the meeting.
        meeting.insert("settings", settings);
        server.setRoute("POST", detailPath, detailAnswer(meeting));
        QVERIFY(open(QStringLiteral("912345678"), QDateTime(QDate(2030, 6, 8), QTime(9, 10)), 2));
        const QJsonObject body = book();
        QCOMPARE(body.value("enableRecord"), QJsonValue(enableRecord));
        // Presence is checked separately, because reading a missing key would not show whether it
        // was left out on purpose or sent as null.
        QCOMPARE(body.contains("recordType"), recordType != 0);
        if (recordType)
            QCOMPARE(body.value("recordType"), QJsonValue(recordType));
    }

    void confirmButtonFollowsSubject()
    {
        QVERIFY(open(QString(), QDateTime(today, QTime(14, 10)), 1));
        auto* name = w<QLineEdit*>("lEditMtgName");
        auto* button = w<QPushButton*>("pBtnBookMeeting");
        QVERIFY(button->isEnabled());
        name->clear();
        QVERIFY(!button->isEnabled());
        // A single space is enough to enable the button: the subject is tested for being empty,
        // without trimming. Real key events are used so that the button follows typing and not
        // just programmatic changes.
        QTest::keyClick(name, Qt::Key_Space);
        QCOMPARE(name->text(), QStringLiteral(" "));
        QVERIFY(button->isEnabled());
        QTest::keyClick(name, Qt::Key_Backspace);
        QVERIFY(!button->isEnabled());
        QTest::keyClicks(name, "Q3");
        QVERIFY(button->isEnabled());
    }

    void createErrorKeepsTheDialog()
    {
        // An answer that arrives properly but reports a failure. Its message has to reach the user
        // as it stands.
        server.setRoute("POST", createPath, ScriptedResponse::failure("3001", "会议室资源不足"));
        QVERIFY(open(QString(), QDateTime(today, QTime(14, 10)), 1));
        QSignalSpy updated(dlg.data(), &ScheduleMeeting::sendTmMtgUpdatedSignal);
        // Subject, watermark and start are moved away from their defaults, so the checks after the
        // failure can tell kept input from a form that was reset.
        w<QLineEdit*>("lEditMtgName")->setText(QStringLiteral("预算评审"));
        w<QCheckBox*>("chkBoxSetWatermark")->click();
        pickStart(QTime(16, 0));
        QVERIFY(!book().isEmpty());
        QTRY_VERIFY(toasts(dlg).contains(QStringLiteral("会议室资源不足")));
        QVERIFY(idle());
        QVERIFY(dlg->isVisible());
        QCOMPARE(updated.count(), 0);
        QCOMPARE(w<QLineEdit*>("lEditMtgName")->text(), QStringLiteral("预算评审"));
        QVERIFY(w<QCheckBox*>("chkBoxSetWatermark")->isChecked());
        QCOMPARE(startPicker()->dateTime(), QDateTime(today, QTime(16, 0)));
        // Start and end as the pick of 16:00 left them, with the end at start + 30 minutes.
        QCOMPARE(endPicker()->dateTime(), QDateTime(today, QTime(16, 30)));
    }

    void failedLoads_data()
    {
        QTest::addColumn<ScriptedResponse>("capacity");
        QTest::addColumn<ScriptedResponse>("detail");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("capacityText");
        // Tells whether the form was filled from the detail. The two loads are independent: a
        // failed capacity still leaves the meeting filled in, and a failed detail still leaves the
        // capacity shown. Without a usable capacity the label reads 50人.
        QTest::addColumn<bool>("filled");
        QTest::newRow("capacity refused")
            << ScriptedResponse::failure("500", "查询失败")
            << detailAnswer(fixture(QStringLiteral("detail_hosted.json"))) << "查询失败"
            << "50人" << true;
        // Gives no result at all: the dialog's own time-out ends the wait.
        QTest::newRow("capacity not a number")
            << ScriptedResponse::success("300") << detailAnswer(fixture(QStringLiteral("detail_hosted.json")))
            << "请求超时"
            << "50人" << true;
        QTest::newRow("capacity not JSON")
            << ScriptedResponse::raw(200, "<html/>", "text/html")
            << detailAnswer(fixture(QStringLiteral("detail_hosted.json"))) << "请求超时"
            << "50人" << true;
        // The capacity differs from the usual 300, so the label must come from this answer.
        QTest::newRow("detail refused") << ScriptedResponse::success(2000)
                                        << ScriptedResponse::failure("2001", "会议不存在") << "会议不存在"
                                        << "2000人" << false;
        QTest::newRow("detail not JSON") << ScriptedResponse::success(300)
                                         << ScriptedResponse::raw(200, "oops", "text/plain") << "请求超时"
                                         << "300人" << false;
        // A well-formed answer without a meeting raises no message; the form just stays without a
        // subject.
        QTest::newRow("detail empty list")
            << ScriptedResponse::success(300)
            << ScriptedResponse::success(QJsonObject{{"meetingInfoList", QJsonArray()}}) << ""
            << "300人" << false;
    }

    void failedLoads()
    {
        QFETCH(ScriptedResponse, capacity);
        QFETCH(ScriptedResponse, detail);
        QFETCH(QString, message);
        QFETCH(QString, capacityText);
        QFETCH(bool, filled);
        server.setRoute("GET", capacityPath, capacity);
        server.setRoute("POST", detailPath, detail);
        // Does the steps of open() itself, because the shorter time-out has to be set between
        // creating the dialog and showing it.
        clock.set(QDateTime(QDate(2030, 6, 8), QTime(9, 10)));
        dlg = new ScheduleMeeting(QStringLiteral("912345678"), nullptr);
        // The rows whose answer gives no result end by this time-out; 300 ms keeps them short.
        dlg->setAnswerTimeout(300);
        dlg->show();
        // Waits for the detail request as well as for idle(), so that a moment of rest before the
        // request went out does not count as the end.
        QTRY_VERIFY(requestsTo(server, detailPath).size() == 1 && idle());
        if (!message.isEmpty())
            QTRY_VERIFY(toasts(dlg).contains(message));
        QCOMPARE(w<QLabel*>("lblMtgMaxPersonCount")->text(), capacityText);
        QCOMPARE(w<QLineEdit*>("lEditMtgName")->text().isEmpty(), !filled);
        // Without the detail the subject is empty and the confirm button disabled.
        QCOMPARE(w<QPushButton*>("pBtnBookMeeting")->isEnabled(), filled);
        // The empty subject keeps the confirm button disabled, so one has to be entered before
        // book() can send anything.
        if (!filled)
            w<QLineEdit*>("lEditMtgName")->setText(QStringLiteral("例会"));
        const QJsonObject body = book();
        // Without the detail there is no id to refer to, and the body is that of a new meeting: an
        // empty or missing id and meetingType 1.
        QCOMPARE(body.value("id").toString(), filled ? QStringLiteral("17000000000000000042") : QString());
        if (!filled)
            QCOMPARE(body.value("meetingType"), QJsonValue(1));
    }

    void createWithoutResultEndsTheWait()
    {
        // The answer reports success but holds a bare number where an object is expected. It
        // yields no result, so the dialog's own time-out has to end the wait.
        server.setRoute("POST", createPath, ScriptedResponse::success(42));
        QVERIFY(open(QString(), QDateTime(today, QTime(14, 10)), 1));
        // Set after open(), so the loads still ran with the normal limit.
        dlg->setAnswerTimeout(300);
        QVERIFY(!book().isEmpty());
        QTRY_VERIFY(toasts(dlg).contains(QStringLiteral("请求超时")));
        QVERIFY(idle());
        QVERIFY(dlg->isVisible());
    }

    // A failed booking tells the user in plain words and leaves the dialog as it was, also
    // when the service's answer comes after the time-out was shown.
    void failedBooking_data()
    {
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<QString>("message");
        // The success comes after 900 ms while the request is given up after 300 ms, so the dialog
        // has already reported the time-out when it arrives. It must then neither close the dialog
        // nor emit the signal.
        QTest::newRow("time-out, then a late success")
            << ScriptedResponse::success(QJsonObject{{"meetingCode", "955500011"}}).delayed(900)
            << "请求超时";
        // These answers carry an HTTP error status and an HTML page in place of the service's
        // JSON, so the user gets a general sentence and nothing of the page.
        QTest::newRow("bad request") << ScriptedResponse::html(400) << "服务器暂时无法处理请求，请稍后重试";
        QTest::newRow("server error") << ScriptedResponse::html(502) << "服务器暂时无法处理请求，请稍后重试";
    }

    void failedBooking()
    {
        QFETCH(ScriptedResponse, answer);
        QFETCH(QString, message);
        server.setRoute("POST", createPath, answer);
        QVERIFY(open(QString(), QDateTime(today, QTime(14, 10)), 1));
        // This is the limit of the create request itself, separate from the dialog's
        // setAnswerTimeout(). The request object is a child of the dialog, so it can be reached
        // once the dialog exists.
        dlg->findChild<TmMtgCreateHttp*>()->setTimeoutInterval(300);
        QSignalSpy updated(dlg.data(), &ScheduleMeeting::sendTmMtgUpdatedSignal);
        w<QLineEdit*>("lEditMtgName")->setText(QStringLiteral("预算评审"));
        QVERIFY(!book().isEmpty());
        QTRY_VERIFY(toasts(dlg).contains(message));
        QVERIFY(idle());
        // Without this wait the checks below would run before the delayed answer and prove nothing
        // about it. The log line is the sign that it has come.
        if (answer.delayMs > 0) // the late answer has come and was put aside
            QTRY_COMPARE(logLines.filter(QStringLiteral("reply after its time-out was reported")).size(), 1);
        QVERIFY(dlg && dlg->isVisible());
        QCOMPARE(updated.count(), 0);
        QCOMPARE(w<QLineEdit*>("lEditMtgName")->text(), QStringLiteral("预算评审"));
        // Technical error texts contain this word; no toast may show one.
        for (const QString& text : toasts(dlg))
            QVERIFY2(!text.contains(QLatin1String("Error")), qPrintable(text));
    }

    void oneBookingPerPress()
    {
        // The delay keeps the first booking unanswered while the second press is made.
        server.setRoute("POST", createPath,
                        ScriptedResponse::success(QJsonObject{{"meetingCode", "1"}}).delayed(300));
        QVERIFY(open(QString(), QDateTime(today, QTime(14, 10)), 1));
        // The slot is called twice in a row without returning to the event loop, so nothing can
        // have been answered in between. The second call must see that a booking is under way.
        dlg->onBookMeetingBtnClicked();
        dlg->onBookMeetingBtnClicked(); // as a second Return or click before the answer would
        QTRY_VERIFY(dlg.isNull());
        // Counted after the dialog has closed, when a second request would have been recorded too.
        QCOMPARE(requestsTo(server, createPath).size(), 1);
    }

    // Keys the user presses while filling the form keep the dialog and what was typed.
    void keyboardKeepsTheDialog_data()
    {
        // Written as place:key,key. The place is subject, list or start; return, enter, escape and
        // down name keys, and a single character is typed as it is.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QTime>("start"); // the start afterwards
        QTest::addColumn<bool>("listOpen");
        QTest::newRow("Return in the subject") << "subject:return" << QTime(14, 30) << false;
        QTest::newRow("Enter in the subject") << "subject:enter" << QTime(14, 30) << false;
        // The list opens on the current start of 14:30; two steps down lead over 15:00 to 15:30,
        // which Return takes without booking.
        QTest::newRow("Return on a list row picks it") << "list:down,down,return" << QTime(15, 30) << false;
        QTest::newRow("Escape closes the list only") << "list:down,escape" << QTime(14, 30) << false;
        // The first two digits fill the hour and the next two the minutes, giving 09:45. The field
        // accepts it although it is before the clock's 14:10, since a start in the past is refused
        // on confirming.
        QTest::newRow("digits into the start") << "start:0,9,4,5" << QTime(9, 45) << false;
        QTest::newRow("digits, then Return") << "start:1,6,0,0,return" << QTime(16, 0) << false;
    }

    // In a plain QDialog, Return can press the default button and Escape rejects the dialog. The
    // rows show that neither happens while a field or an open list has use for the key.
    void keyboardKeepsTheDialog()
    {
        QFETCH(QString, keys);
        QFETCH(QTime, start);
        QFETCH(bool, listOpen);
        QVERIFY(open(QString(), QDateTime(today, QTime(14, 10)), 1));
        auto* name = w<QLineEdit*>("lEditMtgName");
        name->setText(QStringLiteral("预算评审"));
        const QString where = keys.section(QLatin1Char(':'), 0, 0);
        QApplication::setActiveWindow(dlg);
        // Key events depend on focus, and focus needs an active window.
        QVERIFY(QTest::qWaitForWindowActive(dlg));
        QWidget* target = name;
        name->setFocus();
        if (where == QLatin1String("list")) {
            // A real mouse click, so the focus moves as it would for a user; the list must then
            // hold it.
            QTest::mouseClick(ScheduleKit::find<QPushButton*>(startPicker(), "pBtnShowList"), Qt::LeftButton);
            QVERIFY(startPicker()->isListOpen());
            target = listOf(startPicker());
        } else if (where == QLatin1String("start")) {
            // Into the hour, as a user clicks there before typing.
            target = ScheduleKit::find<QWidget*>(startPicker(), "tEditTime");
            // 6 px from the left edge and halfway down, which is over the hour part, so the first
            // digit typed goes there.
            QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(6, target->height() / 2));
        }
        QTRY_VERIFY(target->hasFocus());
        for (const QString& key : keys.section(QLatin1Char(':'), 1).split(QLatin1Char(','))) {
            // Looked up anew for each key, as the key before may have moved the focus, for
            // instance by closing the list. If nothing has the focus, the first target is used.
            QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : target;
            if (key == QLatin1String("return"))
                QTest::keyClick(focused, Qt::Key_Return);
            else if (key == QLatin1String("enter"))
                QTest::keyClick(focused, Qt::Key_Enter, Qt::KeypadModifier);
            else if (key == QLatin1String("escape"))
                QTest::keyClick(focused, Qt::Key_Escape);
            else if (key == QLatin1String("down"))
                QTest::keyClick(focused, Qt::Key_Down);
            else
                QTest::keyClick(focused, key.at(0).toLatin1());
        }
        // After the keys the dialog is still open, the subject is untouched and no booking was
        // sent.
        QVERIFY(dlg && dlg->isVisible());
        QCOMPARE(name->text(), QStringLiteral("预算评审"));
        QCOMPARE(startPicker()->isListOpen(), listOpen);
        QCOMPARE(startPicker()->dateTime(), QDateTime(today, start));
        QVERIFY(requestsTo(server, createPath).isEmpty());
        // Escape with no list open still leaves the dialog.
        QTest::keyClick(dlg, Qt::Key_Escape);
        // Waited for, as the dialog may be deleted only after control is back in the event loop.
        QTRY_VERIFY(dlg.isNull());
    }

    void closes_data()
    {
        QTest::addColumn<QString>("event");
        QTest::newRow("meeting link") << "link";
        QTest::newRow("forced sign-out") << "forced";
        QTest::newRow("close button") << "button";
    }

    void closes()
    {
        QFETCH(QString, event);
        QVERIFY(open(QString(), QDateTime(today, QTime(14, 10)), 1));
        QSignalSpy updated(dlg.data(), &ScheduleMeeting::sendTmMtgUpdatedSignal);
        // The signals are emitted on the shared manager, which the dialog listens to, so no join
        // or sign-out has to take place.
        if (event == QLatin1String("link"))
            emit WeMeetManager::instance()->linkJoinMeetingSignal();
        else if (event == QLatin1String("forced"))
            emit WeMeetManager::instance()->OnForcedLogoutFinishSignal();
        else
            w<QPushButton*>("pBtnClose")->click();
        QTRY_VERIFY(dlg.isNull());
        // Closing in any of these ways is not a booking: nobody is told of a changed meeting, and
        // no request goes out.
        QCOMPARE(updated.count(), 0);
        QVERIFY(requestsTo(server, createPath).isEmpty());
    }
};

int main(int argc, char** argv)
{
    return runAppTest<TestScheduleMeeting>(argc, argv);
}

#include "tst_schedulemeeting.moc"
