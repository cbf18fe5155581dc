// A demo user signs in through the real account screen and lands on the home screen,
// which lists the simulator's meetings by day; an activity meeting asks for the approval
// first, a plain one is joined through the meeting engine and the home screen goes.

#include "accountlogin.h"
#include "apptestmain.h"
#include "basefunctions.h"
#include "dateitem.h"
#include "e2ekit.h"
#include "enginecontrol.h"
#include "homescreen.h"
#include "mainwindow.h"
#include "mtgitem.h"
#include "mtglistcontent.h"
#include "tmmtgqueryhttp.h"
#include "toplevelwidgets.h"
#include "wemeetmanager.h"

#include <QApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

// An index past the last matching label gives an empty string, so a missing label fails the
// caller's comparison instead of reading out of range. The index must not be negative.
QString labelText(QWidget* w, const char* role, int index = 0)
{
    const QList<QLabel*> labels = w->findChildren<QLabel*>(QString::fromLatin1(role));
    return index < labels.size() ? labels.at(index)->text() : QString();
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and these depend on it, because
// home carries the state from one to the next. Signing in sets it, joining a meeting makes it
// null, and leaving sets it to the new screen. A new slot has to leave a home screen behind if the
// one after it clicks a row.
class TestE2eHome : public QObject {
    Q_OBJECT

    PlatformProcess platform;
    // A QPointer turns null when the screen is deleted, which is how the slots notice that a join
    // has taken the screen away.
    QPointer<HomeScreen> home;
    MainWindow* mainWindow = nullptr;

    mtgItem* rowFor(const QString& code) const { return E2eKit::rowFor(home, code); }

private slots:
    void initTestCase()
    {
        // The session's window, as the program has it, for what follows a meeting.
        QCOMPARE(E2eKit::startSession(platform, mainWindow), QString());
    }

    void signedInUserSeesMeetingsByDay()
    {
        QPointer<AccountLogin> screen = E2eKit::sendAccountSignIn(QStringLiteral("zhangwei"));
        // The assignment is part of the polled condition, so home is looked up again on each try
        // until a visible screen is found.
        QTRY_VERIFY_WITH_TIMEOUT((home = visibleTopLevel<HomeScreen>()), 20000);
        QTRY_VERIFY(screen.isNull());

        auto* list = home->findChild<QScrollArea*>(QStringLiteral("scMtgList"));
        QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), 10000);

        // What the service answers for this user, asked the same way.
        TmMtgQueryHttp query;
        QSignalSpy answered(&query, &TmMtgQueryHttp::sendTmMtgQueryResultSignal);
        query.send(baseValues->gatewayTenantInfo);
        QVERIFY(answered.wait(10000));
        const QJsonArray meetings =
            QJsonDocument::fromJson(answered.first().first().toString().toUtf8()).array();
        // An unreadable answer parses to an empty array and stops here. The comparisons below
        // would mean little without meetings, and rows.last() needs at least one row.
        QVERIFY(meetings.size() >= 4);

        QStringList expectedDates;
        QStringList expectedCodes;
        for (const QJsonValue& v : meetings) {
            const QJsonObject m = v.toObject();
            // The start time is in seconds, and the result is in local time, so the day a meeting
            // falls on follows this machine's time zone.
            const QDateTime start =
                QDateTime::fromSecsSinceEpoch(m.value("startTime").toVariant().toLongLong());
            const QString date = QStringLiteral("%1月%2日").arg(start.date().month()).arg(start.date().day());
            // Only a change of day adds a header: starts on 1 May, 1 May and 2 May give two. This
            // counts on the answer being in time order, since a day that came back later would be
            // added again.
            if (expectedDates.isEmpty() || expectedDates.last() != date)
                expectedDates << date;
            expectedCodes << m.value("meetingCode").toVariant().toString();
        }

        // Scroll through once, so every row has been made.
        QScrollBar* bar = list->verticalScrollBar();
        // The bound lies one view height past the maximum so that the end is not stepped over.
        // With a maximum of 250 and a height of 100, v takes 0, 100, 200 and 300, and setValue()
        // clamps the last to 250.
        for (int v = 0; v <= bar->maximum() + list->height(); v += list->height())
            bar->setValue(v);
        auto* content = qobject_cast<mtgListContent*>(list->widget());
        QVERIFY(content);
        // An exact count also fails when scrolling makes a second row for the same meeting.
        QTRY_COMPARE(content->findChildren<mtgItem*>().size(), meetings.size());

        QList<dateItem*> headers = content->findChildren<dateItem*>();
        // findChildren() does not promise the order on screen, so the headers are sorted by their
        // vertical position before they are compared.
        std::sort(headers.begin(), headers.end(), [](dateItem* a, dateItem* b) { return a->y() < b->y(); });
        QStringList shownDates;
        QString todayHeader;
        for (dateItem* h : headers) {
            shownDates << labelText(h, "messageQLabel", 0);
            if (labelText(h, "normalBlueQLabel") == QStringLiteral("今天"))
                todayHeader = labelText(h, "messageQLabel", 0);
        }
        QCOMPARE(shownDates, expectedDates);
        const QDate today = QDate::currentDate();
        // With no header marked as today, todayHeader is still empty and this fails, so the
        // simulator must list a meeting for the current day.
        QCOMPARE(todayHeader, QStringLiteral("%1月%2日").arg(today.month()).arg(today.day()));

        QList<mtgItem*> rows = content->findChildren<mtgItem*>();
        std::sort(rows.begin(), rows.end(), [](mtgItem* a, mtgItem* b) { return a->y() < b->y(); });
        QStringList shownCodes;
        for (mtgItem* r : rows)
            shownCodes << E2eKit::rowCode(r);
        QCOMPARE(shownCodes, expectedCodes);
        // The content has to end exactly 60 pixels below the top of the last row: a row at 400
        // asks for 460.
        QCOMPARE(content->minimumHeight(), rows.last()->y() + 60);
        bar->setValue(0);
    }

    void activityMeetingAsksForApproval()
    {
        QVERIFY(home);
        // The shareholders' meeting still needs this user's registration.
        mtgItem* row = rowFor(QStringLiteral("800200100"));
        QVERIFY(row);
        // The spy must exist before the click, and wait() counts only a signal that arrives after
        // it is called.
        QSignalSpy approval(home.data(), &HomeScreen::activityApproveRequiredSignal);
        E2eKit::clickJoin(row);
        QVERIFY(approval.wait(10000));
        QVERIFY(approval.first().first().toString().startsWith(QStringLiteral("http")));
        QCOMPARE(approval.first().first().toString(), baseValues->activityShortUrl);
        // This relies on running before plainMeetingIsJoined(), which leaves a valid join record.
        QVERIFY(!MeetingEngineControl::lastJoinRecord().valid);
        QVERIFY(home);
    }

    void plainMeetingIsJoined()
    {
        QVERIFY(home);
        mtgItem* row = rowFor(QStringLiteral("800100200"));
        QVERIFY(row);
        E2eKit::clickJoin(row);
        // The wait is for the screen's deletion, not just its hiding. The checks after it are not
        // polled, so the meeting must already be under way by then.
        QTRY_VERIFY_WITH_TIMEOUT(home.isNull(), 10000);
        QCOMPARE(baseValues->joinMeetingCode, QStringLiteral("800100200"));
        QCOMPARE(WeMeetManager::instance()->status(), int(WeMeetInMeeting));
        const MeetingEngineControl::JoinRecord join = MeetingEngineControl::lastJoinRecord();
        QCOMPARE(join.meetingCode, QStringLiteral("800100200"));
        QCOMPARE(join.nickname, baseValues->tmPersonName);
        // Without this, two empty names would satisfy the comparison above.
        QVERIFY(!join.nickname.isEmpty());
    }

    void leavingBringsAFreshHomeScreen()
    {
        QVERIFY(MeetingEngineControl::leaveFromMeeting());
        QTRY_COMPARE(WeMeetManager::instance()->status(), int(WeMeetSignedIn));
        // The earlier screen was deleted by the join, so this finds a newly made one, and its rows
        // have to be looked up afresh.
        QTRY_VERIFY_WITH_TIMEOUT((home = visibleTopLevel<HomeScreen>()), 10000);
        QVERIFY(E2eKit::waitForList(home));
        QVERIFY(rowFor(QStringLiteral("800100200")));
        // And the next meeting is joined from there again.
        E2eKit::clickJoin(rowFor(QStringLiteral("800100500")));
        QTRY_VERIFY_WITH_TIMEOUT(home.isNull(), 10000);
        QCOMPARE(baseValues->joinMeetingCode, QStringLiteral("800100500"));
        QVERIFY(MeetingEngineControl::leaveFromMeeting());
        QTRY_VERIFY_WITH_TIMEOUT((home = visibleTopLevel<HomeScreen>()), 10000);
    }
};

int main(int argc, char** argv)
{
    return runAppTest<TestE2eHome>(argc, argv);
}

#include "tst_e2e_home.moc"
