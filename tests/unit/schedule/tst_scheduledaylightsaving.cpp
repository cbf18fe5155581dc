// Day boundaries of the schedule dialog around the daylight-saving changes of 2024 in
// Europe/Berlin (31 March: 02:00 → 03:00; 27 October: 03:00 → 02:00). Run with
// TZ=Europe/Berlin.

#include "apptestmain.h"
#include "basevalues.h"
#include "scheduledialogfixture.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QJsonArray>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QtTest>

using namespace ScheduleKit;

namespace {
const QByteArray createPath = "/tencent-meeting/meeting/createMeeting";
const QDate springDay(2024, 3, 31);
const QDate autumnDay(2024, 10, 27);
} // namespace

class TestScheduleDaylightSaving : public QObject, ScheduleDialogFixture {
    Q_OBJECT

    bool open(const QDateTime& now)
    {
        // Set before the dialog is built, which already reads the time while opening.
        clock.set(now);
        dlg = new ScheduleMeeting(QString(), nullptr);
        dlg->show();
        QApplication::setActiveWindow(dlg);
        // Waiting for a request as well as for idle matters: the dialog could look idle before its
        // first request goes out, and that request would then upset the count taken in book().
        return QTest::qWaitFor([&] { return server.requestCount() >= 1 && idle(); }, 10000);
    }

    // The create request's body, or an empty object when the dialog refused.
    QJsonObject book()
    {
        const int before = server.requestCount();
        w<QPushButton*>("pBtnBookMeeting")->click();
        // Refusal is recognised only by silence: no new request within 300 ms of the click.
        if (!QTest::qWaitFor([&] { return server.requestCount() > before; }, 300))
            return QJsonObject();
        return server.lastRequest().jsonBody();
    }

    // Names an instant without ambiguity, then shows it in local time. Local 02:00 is missing on
    // the spring day and occurs twice on the autumn day: utc(autumnDay, 00:40) is 02:40 CEST, and
    // 01:00 is the second 02:00, in CET.
    static QDateTime utc(const QDate& d, const QTime& t) { return QDateTime(d, t, Qt::UTC).toLocalTime(); }

private slots:
    void initTestCase()
    {
        // Probes the zone: where 02:30 exists on this day there is no gap, and the expected times
        // below would not hold. A skip here skips the whole class.
        if (QDateTime(springDay, QTime(2, 30)).isValid())
            QSKIP("needs TZ=Europe/Berlin (or another zone that skips 02:00-03:00 on 31 March 2024)");
        QVERIFY(server.start());
        baseValues->serviceUrl = server.baseUrl();
        baseValues->tmPersonName = QStringLiteral("张三");
    }

    void init()
    {
        server.reset();
        server.setRoute("GET", "/tencent-meeting/meeting/getMeetingMaxPeople",
                        ScriptedResponse::success(300));
        server.setRoute("POST", createPath,
                        ScriptedResponse::success(QJsonObject{{"meetingCode", "955500012"}}));
    }

    // Runs even when a check has ended the test early, so no dialog outlives its test. Deleting
    // through the null pointer is harmless if none was opened.
    void cleanup() { delete dlg; }

    void skippedHourIsNotOffered()
    {
        // 01:40 CET: the next full hour is 03:00 CEST, twenty minutes later.
        QVERIFY(open(QDateTime(springDay, QTime(1, 40))));
        const QDateTime start = startPicker()->dateTime();
        QCOMPARE(start, utc(springDay, QTime(1, 0)));
        QCOMPARE(start.time(), QTime(3, 0));
        QCOMPARE(endPicker()->dateTime().time(), QTime(3, 30));

        const QList<QDateTime> starts = startPicker()->timeList();
        // A day has 48 half hours; 02:00 and 02:30 are missing here, which leaves 46. The set of
        // epoch seconds catches a gap time that was moved onto an entry already listed.
        QCOMPARE(starts.size(), 46);
        QSet<qint64> distinct;
        for (const QDateTime& s : starts) {
            QVERIFY(s.isValid());
            QCOMPARE(s.date(), springDay);
            QVERIFY(s.time().hour() != 2);
            distinct.insert(s.toSecsSinceEpoch());
        }
        QCOMPARE(distinct.size(), 46);
        const QJsonObject body = book();
        QCOMPARE(body.value("startTime").toString(), QStringLiteral("2024-03-31 03:00:00"));
        QCOMPARE(body.value("endTime").toString(), QStringLiteral("2024-03-31 03:30:00"));
    }

    void timeTypedIntoTheGapMovesForward()
    {
        QVERIFY(open(QDateTime(springDay, QTime(0, 10))));
        QCOMPARE(startPicker()->dateTime(), QDateTime(springDay, QTime(0, 30)));
        // Two hour steps lead from 00:30 over 01:30 to 02:30, which becomes 03:30. The end keeps
        // its half hour of distance and follows to 04:00.
        stepTime(startPicker(), false, 2); // 02:30 does not exist that day
        QVERIFY(startPicker()->dateTime().isValid());
        QCOMPARE(startPicker()->dateTime().time(), QTime(3, 30));
        QCOMPARE(endPicker()->dateTime().time(), QTime(4, 0));
        const QJsonObject body = book();
        QCOMPARE(body.value("startTime").toString(), QStringLiteral("2024-03-31 03:30:00"));
        QCOMPARE(body.value("endTime").toString(), QStringLiteral("2024-03-31 04:00:00"));
    }

    void fullDayOnTheShortDay()
    {
        // 23 hours of wall clock: the list's last entry is 24 real hours, 01:30 next day.
        QVERIFY(open(QDateTime(springDay, QTime(0, 10))));
        find<QPushButton*>(endPicker(), "pBtnShowList")->click();
        // Start 00:30 CET is 23:30 UTC the day before; 24 hours later it is 23:30 UTC again, which
        // is 01:30 CEST on 1 April.
        QCOMPARE(rowTexts(endPicker()).last(), QStringLiteral("01:30(24小时)"));
        clickRow(endPicker(), 47);
        QCOMPARE(w<QDateTimeEdit*>("IEditMtgEndDate")->date(), springDay.addDays(1));
        // One minute more, 01:31, exceeds 24 real hours and the booking is refused. Stepping back
        // to exactly 24 hours is accepted, so the limit is inclusive.
        stepTime(endPicker(), true, 1);
        QVERIFY(book().isEmpty());
        stepTime(endPicker(), true, -1);
        QCOMPARE(book().value("endTime").toString(), QStringLiteral("2024-04-01 01:30:00"));
    }

    void fullDayEndsTwoDatesLater()
    {
        // Saturday 23:00 CET + 24 h = Monday 00:00 CEST: the end date must reach Monday.
        QVERIFY(open(QDateTime(springDay.addDays(-1), QTime(14, 10))));
        QVERIFY(pickRow(startPicker(), QDateTime(springDay.addDays(-1), QTime(23, 0))));
        find<QPushButton*>(endPicker(), "pBtnShowList")->click();
        QCOMPARE(rowTexts(endPicker()).last(), QStringLiteral("00:00(24小时)"));
        clickRow(endPicker(), 47);
        // 1 April is two dates after the start on 30 March, though only 24 hours later. An end
        // date limited to the day after the start would stop at 31 March.
        QCOMPARE(w<QDateTimeEdit*>("IEditMtgEndDate")->date(), springDay.addDays(1));
        const QJsonObject body = book();
        QCOMPARE(body.value("startTime").toString(), QStringLiteral("2024-03-30 23:00:00"));
        QCOMPARE(body.value("endTime").toString(), QStringLiteral("2024-04-01 00:00:00"));
    }

    void repeatedHourStartsAfterNow()
    {
        // 02:40 CEST, in the first pass of the repeated hour: the next full hour is the
        // second 02:00 (CET), 20 minutes later, not the 02:00 that has already passed.
        const QDateTime now = utc(autumnDay, QTime(0, 40));
        QCOMPARE(now.time(), QTime(2, 40));
        QVERIFY(open(now));
        QCOMPARE(startPicker()->dateTime(), utc(autumnDay, QTime(1, 0)));
        QCOMPARE(now.secsTo(startPicker()->dateTime()), 20 * 60);
        // The list keeps 48 entries although this 25-hour day holds 50 half hours.
        QCOMPARE(startPicker()->timeList().size(), 48);
        const QJsonObject body = book();
        // The request carries wall-clock text without an offset, so 02:00 does not tell which pass
        // is meant; the comparison with the UTC instant above does.
        QCOMPARE(body.value("startTime").toString(), QStringLiteral("2024-10-27 02:00:00"));
        QCOMPARE(body.value("endTime").toString(), QStringLiteral("2024-10-27 02:30:00"));
    }

    void localDateTimeOfAGapTime()
    {
        // A time in the gap moves forward by the skipped hour with its minutes kept: 02:00 becomes
        // 03:00 and 02:59 becomes 03:59 CEST. 01:59, the last minute before the gap, stays as it
        // is, and an invalid date gives an invalid result.
        QCOMPARE(ZQDateTimeComboBox::localDateTime(springDay, QTime(2, 0)), utc(springDay, QTime(1, 0)));
        QCOMPARE(ZQDateTimeComboBox::localDateTime(springDay, QTime(2, 59)), utc(springDay, QTime(1, 59)));
        QCOMPARE(ZQDateTimeComboBox::localDateTime(springDay, QTime(1, 59)), utc(springDay, QTime(0, 59)));
        QVERIFY(!ZQDateTimeComboBox::localDateTime(QDate(), QTime(1, 0)).isValid());
    }
};

int main(int argc, char** argv)
{
    return runAppTest<TestScheduleDaylightSaving>(argc, argv);
}

#include "tst_scheduledaylightsaving.moc"
