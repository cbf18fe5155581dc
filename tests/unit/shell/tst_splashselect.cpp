/*
 * Drives the start screen through its life: layout, first steps after showing, sign-in choice,
 * links, closing and the hand-over from the start-up window. The tests prepare the global
 * baseValues record, the link-info file and the user settings, show a SplashSelect and let the
 * event loop run its first steps. Results are read from the visible windows, from requests that
 * reach a local HttpTestServer and from the calls recorded by the headless MeetingEngineControl.
 * Since record, engine and WeMeetManager are shared by all tests, init() puts them back before
 * each row, and baseValues must be filled before the screen gets control.
 */
#include "accountlogin.h"
#include "basefunctions.h"
#include "enginecontrol.h"
#include "httptestserver.h"
#include "joinmeeting.h"
#include "screenprobe.h"
#include "shelltesthelpers.h"
#include "snackbar.h"
#include "splashselect.h"
#include "startupsplash.h"
#include "waitingspinnerwidget.h"
#include "wemeetmanager.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Assigns a fresh value into the existing object, so pointers to the record stay valid;
// initTestCase() must have allocated it. Tests that need answers from the platform replace
// serviceUrl with their own server's address.
void resetRecord()
{
    *baseValues = BaseValues();
    baseValues->versionName = QStringLiteral("澄屿云会议");
    baseValues->versionNo = QStringLiteral("3.2.0");
    baseValues->serviceUrl = QStringLiteral("http://127.0.0.1:9/");
}

// A failed QVERIFY in here returns from this helper alone: the test is marked as failed, but its
// caller carries on.
void writeLinkInfo(const QByteArray& content)
{
    QDir().mkpath(QFileInfo(linkInfoFilePath()).absolutePath());
    QFile f(linkInfoFilePath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// The whole link is encoded, including "://", "?", "&" and "="; the newline is added afterwards
// and stays raw, so that it ends the line.
QByteArray linkInfoLine(const QString& query)
{
    return QUrl::toPercentEncoding(QStringLiteral("zqmeet://sso?") + query) + "\n";
}

// Local time in the form the link carries, for example 20240131093000 for half past nine. A
// negative argument would give a stamp in the future.
QString stampAgo(int seconds)
{
    return QDateTime::currentDateTime().addSecs(-seconds).toString(QStringLiteral("yyyyMMddhhmmss"));
}

// A start screen as the main window makes it; the first steps run once control is back
// in the event loop.
SplashSelect* showSplash()
{
    // Made on the heap because the screen deletes itself on close (WA_DeleteOnClose). A caller
    // that deletes it by hand or expects it to go holds it in a QPointer.
    auto* s = new SplashSelect(nullptr);
    s->show();
    return s;
}

} // namespace

class TestSplashSelect : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        MeetingEngineControl::setHeadless(true);
        baseValues = new BaseValues;
    }

    void init()
    {
        resetRecord();
        MeetingEngineControl::reset();
        // The manager is a singleton, and closeEndsProgramOnlyWhenSdkIdle() leaves it in other
        // states, which would change what a later screen does.
        WeMeetManager::instance()->setStatus(WeMeetUninitialized);
        // automaticSignInChoice() stores a nickname in this file; without the removal it would
        // carry over into later rows.
        QFile::remove(userDataFilePath());
    }

    void cleanup()
    {
        // A test that stops at a failed check leaves its windows open, and visibleTopLevels() in
        // the next row would count them.
        closeAllWindows();
        QFile::remove(linkInfoFilePath());
    }

    void formAsDesigned()
    {
        SplashSelect s;
        QCOMPARE(s.size(), QSize(395, 687));
        QCOMPARE(s.minimumSize(), QSize(395, 687));
        QCOMPARE(s.windowTitle(), QStringLiteral("澄屿云会议"));
        QVERIFY(s.testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(s.windowModality(), Qt::ApplicationModal);
        QVERIFY(s.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(s.windowFlags() & Qt::WindowMinimizeButtonHint);

        QWidget* bg = s.findChild<QWidget*>(QStringLiteral("backgroundWidget"));
        QVERIFY(bg);
        // The frameless window keeps a margin of 10 pixels on every side: 395 - 20 = 375 and 687 -
        // 20 = 667.
        QCOMPARE(bg->geometry(), QRect(10, 10, 375, 667));

        QList<QPushButton*> title = bg->findChildren<QPushButton*>(QStringLiteral("titlePushButton"));
        QCOMPARE(title.size(), 2);
        // Both buttons carry the same object name, so their position tells them apart. They meet
        // at 309 + 33 = 342, and the right one ends at 342 + 33 = 375, the edge of the background.
        std::sort(title.begin(), title.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
        QCOMPARE(title[0]->geometry(), QRect(309, 0, 33, 33));
        QCOMPARE(title[0]->toolTip(), QStringLiteral("最小化"));
        QCOMPARE(title[1]->geometry(), QRect(342, 0, 33, 33));
        QCOMPARE(title[1]->toolTip(), QStringLiteral("关闭"));
        QCOMPARE(title[1]->iconSize(), QSize(12, 12));
        QCOMPARE(title[1]->cursor().shape(), Qt::PointingHandCursor);

        auto* join = bg->findChild<QPushButton*>(QStringLiteral("defaultQPushButton"));
        auto* login = bg->findChild<QPushButton*>(QStringLiteral("normalQPushButton"));
        QCOMPARE(join->text(), QStringLiteral("加入会议"));
        QCOMPARE(join->geometry(), QRect(28, 373, 319, 42));
        QCOMPARE(login->text(), QStringLiteral("澄屿账号登录"));
        QCOMPARE(login->geometry(), QRect(28, 435, 319, 42));

        auto* name = bg->findChild<QLabel*>(QStringLiteral("hugeQLabel"));
        QCOMPARE(name->text(), QStringLiteral("澄屿云会议"));
        QCOMPARE(name->font().pixelSize(), 26);
        QCOMPARE(name->geometry(), QRect(0, 228, 375, 36));
        QCOMPARE(bg->findChild<QLabel*>(QStringLiteral("largeLogoQLabel"))->geometry(),
                 QRect(0, 135, 375, 75));
        QStringList tips;
        for (QLabel* l : bg->findChildren<QLabel*>(QStringLiteral("tipQLabel")))
            tips << l->text();
        // The labels share one object name as well; sorting makes the comparison independent of
        // the order in which they were created. The version text is "V" plus the versionNo set in
        // resetRecord().
        tips.sort();
        QCOMPARE(tips,
                 (QStringList{QStringLiteral("V3.2.0"), QStringLiteral("澄屿-专注探索合规科技新技术")}));

        QCOMPARE(s.focusWidget(), join);
    }

    void readLinkInfo_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("valid");
        // Nine and eleven minutes lie on both sides of the age limit. The stamps are computed when
        // the table is built, before the rows run, and the minute of distance absorbs that delay.
        QTest::newRow("nine minutes old")
            << linkInfoLine("companyCode=600001&userName=u1&timeStamp=" + stampAgo(9 * 60)) << true;
        QTest::newRow("eleven minutes old")
            << linkInfoLine("companyCode=600001&userName=u1&timeStamp=" + stampAgo(11 * 60)) << false;
        QTest::newRow("no time stamp") << linkInfoLine("companyCode=600001&userName=u1") << false;
        QTest::newRow("no user") << linkInfoLine("companyCode=600001&timeStamp=" + stampAgo(10)) << false;
        QTest::newRow("time stamp not a time")
            << linkInfoLine("companyCode=600001&userName=u1&timeStamp=20xx0101000000") << false;
        QTest::newRow("no zqmeet") << QUrl::toPercentEncoding(
                                          "other://x?companyCode=1&userName=2&timeStamp=" + stampAgo(0))
                                   << false;
        QTest::newRow("no query") << QByteArray("zqmeet%3A%2F%2Fsso") << false;
        QTest::newRow("empty file") << QByteArray() << false;
        // The length is given because the bytes contain zeros, at which a plain C string would
        // end.
        QTest::newRow("binary garbage") << QByteArray("\xff\xfe\x00\x01zq\x00meet?", 12) << false;
        // The valid link stands on the second line, behind an empty first one.
        QTest::newRow("only the first line counts")
            << QByteArray("\n") + linkInfoLine("companyCode=600001&userName=u1&timeStamp=" + stampAgo(0))
            << false;
    }
    void readLinkInfo()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, valid);
        writeLinkInfo(content);
        // The scope operator picks the free function; inside this class the plain name means the
        // test slot itself.
        QCOMPARE(::readLinkInfo(), valid);
        // The file is used up by reading, whether or not its content was accepted, so a stale link
        // cannot come back at the next start.
        QVERIFY(!QFileInfo::exists(linkInfoFilePath()));
        QCOMPARE(baseValues->linkCompanyCode, valid ? QStringLiteral("600001") : QString());
        QCOMPARE(baseValues->linkUserName, valid ? QStringLiteral("u1") : QString());
        QVERIFY(!::readLinkInfo()); // nothing left to read
    }

    void noTokenShowsInitFailure()
    {
        QTest::ignoreMessage(QtDebugMsg, "未取得微服Token");
        SplashSelect* s = showSplash();
        // The wait runs the event loop, and this is what lets the screen's first steps happen at
        // all.
        QTRY_VERIFY(s->findChild<Snackbar*>());
        QCOMPARE(s->findChild<Snackbar*>()->text(), QStringLiteral("澄屿云会议初始化失败，请稍后再试"));
        QVERIFY(!s->findChild<WaitingSpinnerWidget*>()->isSpinning());
        QVERIFY(s->isEnabled());
        // A link join later does nothing.
        baseValues->appParameters = parseAppParameter(QStringLiteral("x://j?meetingCode=1"));
        // An announced message that does not arrive fails the test, so this line is the actual
        // check that the join was refused.
        QTest::ignoreMessage(QtDebugMsg, "程序初始化失败,未取得s_accessToken");
        emit WeMeetManager::instance()->linkJoinMeetingSignal();
    }

    void sdkDataIsFetchedWithBusyOverlay()
    {
        HttpTestServer server;
        QVERIFY(server.start());
        baseValues->serviceUrl = server.baseUrl();
        baseValues->serviceAccessToken = QStringLiteral("svc-token");
        // The answer takes 300 ms and the timer below looks after 150 ms, so the look falls in the
        // middle of the waiting time.
        server.enqueue(
            ScriptedResponse::success(
                QJsonObject{{"sdkId", "sdk-1"}, {"sdkToken", "tok-1"}, {"ssoUrl", "http://127.0.0.1:9/sso?"}})
                .delayed(300));
        SplashSelect* s = showSplash();
        auto* spinner = s->findChild<WaitingSpinnerWidget*>();
        // Looked at while the screen waits for the answer (in its own event loop).
        bool spinningMeanwhile = false;
        bool disabledMeanwhile = false;
        QString tipsMeanwhile;
        // The lambda writes to locals by reference, so it has to fire before the test function
        // ends. With s as context it is dropped if the screen goes first.
        QTimer::singleShot(150, s, [&]() {
            spinningMeanwhile = spinner->isSpinning();
            disabledMeanwhile = !s->isEnabled();
            tipsMeanwhile = spinner->tips();
        });
        // The fetch waits in a nested event loop, so control comes back here once that loop has
        // ended. The overlay can therefore be checked as gone right afterwards, without another
        // wait.
        QTRY_COMPARE(baseValues->sdkId, QStringLiteral("sdk-1"));
        QVERIFY(spinningMeanwhile);
        QVERIFY(disabledMeanwhile);
        QCOMPARE(tipsMeanwhile, QStringLiteral("正在初始化..."));
        QVERIFY(!spinner->isSpinning());
        QVERIFY(s->isEnabled());
        QCOMPARE(server.lastRequest().path, QByteArray("/tencent-meeting/user/sdkInit"));
        // Then the SDK is initialised in the background with that data.
        QTRY_COMPARE(MeetingEngineControl::lastInitRecord().value(0), QStringLiteral("sdk-1"));
    }

    void sdkDataAlreadyThereIsNotFetchedAgain()
    {
        HttpTestServer server;
        QVERIFY(server.start());
        baseValues->serviceUrl = server.baseUrl();
        baseValues->serviceAccessToken = QStringLiteral("svc-token");
        baseValues->sdkId = QStringLiteral("sdk-0");
        showSplash();
        // Waiting for the initialisation first puts the next check behind the point where a fetch
        // would have taken place; an invalid last request then means that the server was not
        // asked.
        QTRY_COMPARE(MeetingEngineControl::callCount(QStringLiteral("Initialize")), 1);
        QVERIFY(!server.lastRequest().isValid());
    }

    // What the start screen does on its own, by the remembered automatic sign-in.
    void automaticSignInChoice_data()
    {
        // "1" is the one value here that leads to the account sign-in; the phone, WeChat and empty
        // values all stay on the start screen and initialise the SDK.
        QTest::addColumn<QString>("autoLogin");
        QTest::addColumn<bool>("startsSdk"); // otherwise the account sign-in opens
        QTest::newRow("account sign-in remembered") << "1" << false;
        QTest::newRow("phone sign-in remembered") << "2" << true;
        QTest::newRow("WeChat sign-in remembered") << "3" << true;
        QTest::newRow("nothing remembered") << "" << true;
    }
    void automaticSignInChoice()
    {
        QFETCH(QString, autoLogin);
        QFETCH(bool, startsSdk);
        baseValues->serviceAccessToken = QStringLiteral("svc-token");
        baseValues->sdkId = QStringLiteral("sdk-0");
        baseValues->autoLogin = autoLogin;
        QSettings user(userDataFilePath(), QSettings::IniFormat);
        user.setValue(QStringLiteral("/USERINFO/NICKNAME"), QStringLiteral("老王"));
        // Writes the settings to disk now, since the screen reads them through an object of its
        // own.
        user.sync();
        // Announced just for the rows that take this path; in row "1" the message would be missing
        // and fail the test.
        if (autoLogin != "1")
            QTest::ignoreMessage(QtDebugMsg, "autoLoginSlot()");
        SplashSelect* s = showSplash();
        if (startsSdk) {
            QTRY_COMPARE(MeetingEngineControl::callCount(QStringLiteral("Initialize")), 1);
            QCOMPARE(baseValues->wmNickname, QStringLiteral("老王"));
            QVERIFY(s->isVisible());
            QVERIFY(visibleTopLevels<AccountLogin>().isEmpty());
        } else {
            QTRY_COMPARE(visibleTopLevels<AccountLogin>().size(), 1);
            // The sign-in screen opens exactly where the start screen stood, so the change looks
            // like one window.
            QCOMPARE(visibleTopLevels<AccountLogin>().first()->pos(), s->geometry().topLeft());
            QVERIFY(!s->isVisible()); // hidden behind it, not closed
            QCOMPARE(MeetingEngineControl::callCount(QStringLiteral("Initialize")), 0);
        }
    }

    // A fresh link-info file starts the single sign-on through the account sign-in screen.
    void linkInfoStartsSingleSignOn_data()
    {
        // Age in seconds: 540 is accepted and 660 is too old, the same limit as in
        // readLinkInfo_data().
        QTest::addColumn<int>("age");
        QTest::addColumn<bool>("signOn");
        QTest::newRow("nine minutes old") << 9 * 60 << true;
        QTest::newRow("eleven minutes old") << 11 * 60 << false;
    }
    void linkInfoStartsSingleSignOn()
    {
        QFETCH(int, age);
        QFETCH(bool, signOn);
        baseValues->serviceAccessToken = QStringLiteral("svc-token");
        baseValues->sdkId = QStringLiteral("sdk-0");
        writeLinkInfo(linkInfoLine("companyCode=600001&userName=u1&timeStamp=" + stampAgo(age)));
        SplashSelect* s = showSplash();
        if (signOn) {
            // init() left autoLogin at its default, so it is the link-info file that opens the
            // account sign-in here.
            QTRY_COMPARE(visibleTopLevels<AccountLogin>().size(), 1);
            QCOMPARE(baseValues->linkCompanyCode, QStringLiteral("600001"));
            QVERIFY(!s->isVisible());
        } else {
            QTRY_COMPARE(MeetingEngineControl::callCount(QStringLiteral("Initialize")), 1);
            QVERIFY(visibleTopLevels<AccountLogin>().isEmpty());
            QVERIFY(s->isVisible());
        }
        QVERIFY(!QFileInfo::exists(linkInfoFilePath()));
    }

    void platformUserLinkSignsOnWhenSignedOut()
    {
        baseValues->serviceAccessToken = QStringLiteral("svc-token");
        baseValues->sdkId = QStringLiteral("sdk-0");
        SplashSelect s;
        s.show();
        // The parameters must be in the record before the signal goes out, because the signal
        // itself carries none.
        baseValues->appParameters = parseAppParameter(
            QStringLiteral("zqmeet://j?companycode=600001&username=u1&meetingCode=123456789"));
        QTest::ignoreMessage(QtDebugMsg, "linkJoinMeeting ssoLogin");
        emit WeMeetManager::instance()->linkJoinMeetingSignal();
        // No wait is needed: the slot runs within the emit, and the sign-in screen is visible when
        // it returns.
        QCOMPARE(visibleTopLevels<AccountLogin>().size(), 1);
        QVERIFY(!s.isVisible());
    }

    void loginButtonOpensAccountSignIn()
    {
        SplashSelect s;
        s.move(120, 80);
        s.show();
        QPushButton* login = s.findChild<QPushButton*>(QStringLiteral("normalQPushButton"));
        QTest::mouseClick(login, Qt::LeftButton);
        QCOMPARE(visibleTopLevels<AccountLogin>().size(), 1);
        QCOMPARE(visibleTopLevels<AccountLogin>().first()->pos(), s.geometry().topLeft());
        QVERIFY(!s.isVisible());
    }

    void hiddenStartScreenGoesWithTheSignInScreen()
    {
        // The QPointer turns null when the screen is destroyed, which is how the end of the test
        // sees it go.
        QPointer<SplashSelect> s = showSplash();
        QTest::mouseClick(s->findChild<QPushButton*>(QStringLiteral("normalQPushButton")), Qt::LeftButton);
        const QList<AccountLogin*> logins = visibleTopLevels<AccountLogin>();
        QCOMPARE(logins.size(), 1);
        QVERIFY(!s->isVisible());
        delete logins.first();
        // The start screen may go by a deferred deletion, which needs the event loop, hence the
        // wait instead of an immediate check.
        QTRY_VERIFY(s.isNull());
    }

    void signedInLinkForOtherAccountShowsNotice_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("notice");
        QTest::newRow("other user") << "x://j?companycode=600001&username=u9&meetingCode=1" << true;
        QTest::newRow("same user") << "x://j?companycode=600001&username=u1&meetingCode=1" << false;
        // The number differs from the signed-in one (139 against 138), yet no notice is expected:
        // with no company or user in the link, the matching country code +86 is enough.
        QTest::newRow("phone only, same country code") << "x://j?phone=139&mobileCountryCode=%2B86" << false;
    }
    void signedInLinkForOtherAccountShowsNotice()
    {
        QFETCH(QString, link);
        QFETCH(bool, notice);
        baseValues->serviceAccessToken = QStringLiteral("svc-token");
        baseValues->sdkId = QStringLiteral("sdk-0");
        SplashSelect s;
        baseValues->isLogin = true;
        baseValues->companyCode = QStringLiteral("600001");
        baseValues->userName = QStringLiteral("u1");
        baseValues->phone = QStringLiteral("138");
        baseValues->mobileCountryCode = QStringLiteral("+86");
        baseValues->appParameters = parseAppParameter(link);
        // Where no notice is due, the answer must not outlive the case and accept a later
        // case's dialog.
        auto seen = notice ? acceptModal() : answerModal([](QDialog* d) { d->accept(); }, 300);
        // Called directly and on a screen that was not shown, so the first steps of a start screen
        // do not mix in.
        s.linkJoinMeetingSlot();
        if (notice) {
            QTRY_VERIFY(seen->seen);
            QCOMPARE(seen->message, QStringLiteral("本地已登录另一账号，请重新登录后进入会议。"));
            QCOMPARE(seen->buttons, QStringList{QStringLiteral("知道了")});
            QCOMPARE(seen->parent, &s);
            // After the notice the link is dropped, so it cannot be joined later under the wrong
            // account. Without a notice it must stay in the record for the join that follows.
            QVERIFY(baseValues->appParameters.isEmpty());
        } else {
            // Longer than the 300 ms for which the answer stays armed, so a dialog that came up in
            // that time would have been seen.
            QTest::qWait(400);
            QVERIFY(!seen->seen);
            QCOMPARE(baseValues->appParameters, parseAppParameter(link));
        }
    }

    void closeEndsProgramOnlyWhenSdkIdle_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("endsProgram");
        QTest::newRow("not initialised") << 0 << true;
        QTest::newRow("initialised") << 1 << true;
        QTest::newRow("joining") << 3 << false;
        QTest::newRow("in a meeting") << 4 << false;
    }
    void closeEndsProgramOnlyWhenSdkIdle()
    {
        QFETCH(int, status);
        QFETCH(bool, endsProgram);
        QPointer<SplashSelect> s = new SplashSelect(nullptr);
        s->show();
        QSignalSpy closeSelf(s.data(), &SplashSelect::closeSelfSignal);
        // Set after show() and directly before the close: the event loop does not run in between,
        // so the screen's first steps cannot change the status.
        WeMeetManager::instance()->setStatus(status);
        s->onCloseBtnClicked();
        // The signal asks for the end of the program. While joining or in a meeting the screen
        // still closes, but the program has to live on for the meeting.
        QCOMPARE(closeSelf.count(), endsProgram ? 1 : 0);
        QTRY_VERIFY(!s); // deleted once closed
    }

    // The window start-up shows while it still talks to the platform.
    void startUpStandInWaitsThenHandsOver()
    {
        QPointer<StartupSplash> standIn = new StartupSplash(nullptr);
        standIn->move(120, 80);
        standIn->show();
        QCOMPARE(standIn->windowTitle(), QStringLiteral("澄屿云会议"));
        QCOMPARE(standIn->size(), QSize(395, 687));
        auto* join = standIn->findChild<QPushButton*>(QStringLiteral("defaultQPushButton"));
        auto* login = standIn->findChild<QPushButton*>(QStringLiteral("normalQPushButton"));
        QVERIFY(join && login);
        QVERIFY(!join->isEnabled());
        QVERIFY(!login->isEnabled());
        for (QPushButton* b : standIn->findChildren<QPushButton*>(QStringLiteral("titlePushButton")))
            QVERIFY(b->isEnabled()); // it can still be minimised and closed
        auto* busy = standIn->findChild<WaitingSpinnerWidget*>();
        QVERIFY(busy && busy->isSpinning());
        QVERIFY(!busy->tips().isEmpty());

        QPointer<SplashSelect> start = showSplash();
        standIn->handOver();
        QCOMPARE(start->pos(), QPoint(120, 80));
        QTRY_VERIFY(!standIn); // closed, and deleted with it
        QVERIFY(start->isVisible());
        delete start;
    }

    void linkNicknameObeysTypedRules_data()
    {
        QTest::addColumn<QString>("name"); // as it stands in the link, percent-encoded
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<bool>("joinsAtOnce");
        QTest::newRow("plain") << "%E5%BC%A0%E4%B8%89" << QStringLiteral("张三") << true;
        // Decoded, the name is "张 <b>三!"; the space, both angle brackets and the exclamation mark
        // are left out, and the letter b between them stays.
        QTest::newRow("refused characters left out")
            << "%E5%BC%A0%20%3Cb%3E%E4%B8%89!" << QStringLiteral("张b三") << true;
        // Twenty letters, a to t, are cut after the fifteenth, o.
        QTest::newRow("cut at fifteen")
            << "abcdefghijklmnopqrst" << QStringLiteral("abcdefghijklmno") << true;
        // Nothing usable is no nickname: the user types one.
        QTest::newRow("nothing acceptable") << "%20%3C%3E%21" << QString() << false;
    }
    void linkNicknameObeysTypedRules()
    {
        QFETCH(QString, name);
        QFETCH(QString, nickname);
        QFETCH(bool, joinsAtOnce);
        HttpTestServer server;
        QVERIFY(server.start());
        // The server takes the request but holds back its answer, so the join stops at this step
        // and the dialog stays open for the checks.
        server.setFallback(ScriptedResponse::silent());
        baseValues->serviceUrl = server.baseUrl();
        baseValues->serviceAccessToken = QStringLiteral("svc");
        baseValues->sdkId = QStringLiteral("sdk"); // nothing to fetch first
        baseValues->appParameters =
            parseAppParameter(QStringLiteral("zqmeet://j?meetingCode=800100200&name=") + name);
        QPointer<SplashSelect> s = showSplash();
        JoinMeeting* dialog = nullptr;
        // The inner parentheses mark an intended assignment: each try looks for the dialog again
        // and keeps the pointer for the lines below.
        QTRY_VERIFY((dialog = visibleTopLevel<JoinMeeting>()));
        QCOMPARE(formWidget<QLineEdit*>(dialog, "lEditNickname")->text(), nickname);
        if (joinsAtOnce) {
            // The guest's meeting token is asked for under that nickname.
            QTRY_VERIFY(server.lastRequest().isValid());
            QCOMPARE(server.lastRequest().jsonBody().value("nickName").toString(), nickname);
        } else {
            // Gives a join started by mistake the chance to show its spinner or send its request
            // before both are ruled out.
            QCoreApplication::processEvents();
            QVERIFY(!dialog->busyOverlay()->isSpinning());
            QCOMPARE(server.requestCount(), 0);
        }
        // The dialog goes before the held request is released, so a late answer does not find it
        // waiting.
        delete dialog;
        server.releaseWaiting();
        delete s;
    }

    void joinButtonKeepsFocusThroughSdkDataFetch()
    {
        HttpTestServer server;
        QVERIFY(server.start());
        server.setFallback(
            ScriptedResponse::success(QJsonObject{{"sdkId", "s1"}, {"sdkToken", "t1"}}).delayed(200));
        baseValues->serviceUrl = server.baseUrl();
        baseValues->serviceAccessToken = QStringLiteral("svc");
        QPointer<SplashSelect> s = showSplash();
        // The fetch runs under the busy overlay, which disables the screen meanwhile.
        QTRY_COMPARE(baseValues->sdkId, QStringLiteral("s1"));
        QVERIFY(!s->findChild<WaitingSpinnerWidget*>()->isSpinning());
        // What the screen gives the keyboard to whenever it is the active window.
        QCOMPARE(s->focusWidget(), s->findChild<QPushButton*>(QStringLiteral("defaultQPushButton")));
        delete s;
    }

    void escapeLeavesStartScreenOpen()
    {
        // Escape used to reject the dialog: the last window went and the program with it.
        QPointer<SplashSelect> s = showSplash();
        QSignalSpy closeSelf(s.data(), &SplashSelect::closeSelfSignal);
        QWidget* focused = QApplication::focusWidget();
        // The key goes to the focused child, as in real use, and from there up to the dialog.
        // Without an active window there may be no focus widget, and the screen receives the key
        // itself.
        QTest::keyClick(focused && s->isAncestorOf(focused) ? focused : s.data(), Qt::Key_Escape);
        QApplication::processEvents();
        QVERIFY(s);
        QVERIFY(s->isVisible());
        QCOMPARE(closeSelf.count(), 0);
        delete s;
    }
};

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting"));
    QApplication app(argc, argv);
    // The tests close the last open window again and again; with Qt's default this would ask the
    // application to quit in the middle of the run.
    app.setQuitOnLastWindowClosed(false);
    TestSplashSelect t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_splashselect.moc"
