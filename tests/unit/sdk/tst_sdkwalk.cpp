// A whole meeting through the bridge and the engine with its windows: initialise, sign in,
// join, invite, leave, sign out; the waiting room, the screen-cast view and a forced
// sign-out.
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "basevalues.h"
#include "enginecontrol.h"
#include "wemeetmanager.h"

namespace C = MeetingEngineControl;

// Each test signs in for itself. init() resets both sides beforehand and cleanup() shuts the
// engine down, so the tests do not depend on their order.
class TestSdkWalk : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void meetingFromStartToEnd();
    void waitingRoomLeftThenAdmitted();
    void closingTheWindowLeaves();
    void forcedLogoutClosesTheMeeting();
    void screenCastView();

private:
    void signIn();
    QWidget* joined(const QString& code, bool micOn, bool cameraOn, const QString& url = QString());
    static QString labelText(QWidget* w, const char* name);
    static void click(QWidget* w, const char* name);

    // The bridge's single instance, shared by all tests and not deleted here. Whatever state it
    // keeps lasts from one test to the next unless init() or cleanup() clears it.
    WeMeetManager* m = nullptr;
};

void TestSdkWalk::initTestCase()
{
    QCoreApplication::setApplicationName("ZQMeeting");
    if (!baseValues)
        baseValues = new BaseValues;
    // These tests look at real windows, which needs the engine to run with its user interface.
    C::setHeadless(false);
    m = WeMeetManager::instance();
}

void TestSdkWalk::init()
{
    C::reset();
    // The bridge keeps its own status beside the engine's state, so both are reset. In these tests
    // it reads 2 when signed in, 3 in the waiting room, 4 in a meeting and 1 after signing out.
    m->setStatus(0);
    baseValues->ssoUrl = "https://sso.example.com/login?id_token=";
    baseValues->idToken = "walk-token-0123456789";
    baseValues->versionName = "澄屿会议";
}

void TestSdkWalk::cleanup()
{
    m->uninitialize();
    // The window goes away with some delay. Waiting here keeps the next test from picking up this
    // one's window.
    QTRY_VERIFY(C::meetingWindow() == nullptr);
}

QString TestSdkWalk::labelText(QWidget* w, const char* name)
{
    auto* label = w->findChild<QLabel*>(name);
    return label ? label->text() : QString("<no %1>").arg(name);
}

// A failed check leaves only this helper. The test is marked as failed, but the caller carries on
// with its next line.
void TestSdkWalk::click(QWidget* w, const char* name)
{
    auto* button = w->findChild<QPushButton*>(name);
    QVERIFY2(button, name);
    QVERIFY2(button->isVisible(), name);
    QTest::mouseClick(button, Qt::LeftButton);
}

void TestSdkWalk::signIn()
{
    // The spy is set up before the call, so an answer cannot slip by between the two.
    QSignalSpy initialized(m, &WeMeetManager::OnSDKInitializeFinishSignal);
    // The assignments inside the call store the id and token in baseValues while passing the same
    // values on.
    m->initialize(baseValues->sdkId = "sdk-id", baseValues->sdkToken = "sdk-token",
                  QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), baseValues->versionName);
    QVERIFY(initialized.wait(5000));
    QVERIFY(m->isInitialized());
    QSignalSpy login(m, &WeMeetManager::OnLoginFinishSignal);
    m->login();
    QVERIFY(login.wait(5000));
    QCOMPARE(login.at(0).at(0).toString(), QString(""));
    QCOMPARE(m->status(), 2);
}

// Returns null when no answer comes within five seconds or the answer carries an error text. It
// does not suit a meeting with a waiting room, where the answer comes only after admission.
QWidget* TestSdkWalk::joined(const QString& code, bool micOn, bool cameraOn, const QString& url)
{
    QSignalSpy join(m, &WeMeetManager::OnJoinMeetingFinishSignal);
    m->joinMeeting(code, "张三", micOn, cameraOn, url);
    if (!join.wait(5000) || join.at(0).at(0).toString() != "")
        return nullptr;
    return C::meetingWindow();
}

void TestSdkWalk::meetingFromStartToEnd()
{
    signIn();
    // The subject is set before joining and is expected back in the invitation data below.
    C::setMeetingInfo("123456789", QJsonObject{{"subject", "周例会"}});
    QWidget* window = joined("123456789", true, false, "https://meeting.example/j/123456789");
    QVERIFY(window);
    QCOMPARE(m->status(), 4);
    // The code is held only while waiting to be let in, as waitingRoomLeftThenAdmitted() shows.
    // Inside the meeting it is empty again.
    QVERIFY(baseValues->currentMeetingCode.isEmpty());
    QTRY_VERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    QVERIFY(window->windowTitle().contains("123456789"));
    QVERIFY(labelText(window, "lblMeetingCode").contains("123456789"));
    QVERIFY(labelText(window, "lblNickname").contains("张三"));
    QCOMPARE(labelText(window, "lblMic"), QString("麦克风：开"));
    QCOMPARE(labelText(window, "lblCamera"), QString("摄像头：关"));

    QSignalSpy share(m, &WeMeetManager::OnShareToMeetingFinishSignal);
    click(window, "pBtnInvite");
    QVERIFY(share.wait(5000));
    const QJsonObject info = QJsonDocument::fromJson(share.at(0).at(0).toString().toUtf8()).object();
    // Each key must be present even when its value is empty, for example the password of a meeting
    // that has none.
    for (const char* key :
         {"host_name", "meeting_code", "subject", "meeting_url", "password", "begin_time", "end_time"})
        QVERIFY2(info.contains(key), key);
    QCOMPARE(info.value("meeting_code").toString(), QString("123456789"));
    QCOMPARE(info.value("subject").toString(), QString("周例会"));
    QCOMPARE(info.value("meeting_url").toString(), QString("https://meeting.example/j/123456789"));

    QSignalSpy left(m, &WeMeetManager::OnLeaveMeetingFinishSignal);
    click(window, "pBtnLeave");
    QVERIFY(left.wait(5000));
    QCOMPARE(left.at(0).at(0).toString(), QString(""));
    QCOMPARE(m->status(), 2);
    QTRY_VERIFY(C::meetingWindow() == nullptr);

    QSignalSpy logout(m, &WeMeetManager::OnLogoutFinishSignal);
    m->logout();
    QVERIFY(logout.wait(5000));
    QCOMPARE(m->status(), 1);
    // Signing out goes back one step only: the engine stays initialised.
    QCOMPARE(C::engineState(), QString("initialized"));
}

void TestSdkWalk::waitingRoomLeftThenAdmitted()
{
    signIn();
    C::setWaitingRoom("777888999");
    // Called directly because joined() would wait for a finish signal that does not come before
    // admission.
    m->joinMeeting("777888999", "张三", false, true, "");
    QTRY_VERIFY(C::meetingWindow() && C::meetingWindow()->isVisible());
    QWidget* window = C::meetingWindow();
    QTRY_VERIFY(window->findChild<QLabel*>("lblWaiting")->isVisible());
    QCOMPARE(m->status(), 3);
    QCOMPARE(baseValues->currentMeetingCode, QString("777888999"));

    QSignalSpy leftRoom(m, &WeMeetManager::OnLeaveWaitingRoomFinishSignal);
    click(window, "pBtnLeaveWaitingRoom");
    QVERIFY(leftRoom.wait(5000));
    QCOMPARE(m->status(), 2);
    QVERIFY(baseValues->currentMeetingCode.isEmpty());
    QTRY_VERIFY(C::meetingWindow() == nullptr);

    QSignalSpy join(m, &WeMeetManager::OnJoinMeetingFinishSignal);
    // Leaving did not lift the waiting room, so the second attempt waits as well and can then be
    // admitted.
    m->joinMeeting("777888999", "张三", false, true, "");
    QTRY_VERIFY(C::meetingWindow() != nullptr);
    QVERIFY(C::admitFromWaitingRoom());
    QVERIFY(join.wait(5000));
    QCOMPARE(join.at(0).at(0).toString(), QString(""));
    QCOMPARE(m->status(), 4);
    // Fetched again because the first window was destroyed after leaving, which left the old
    // pointer dangling.
    window = C::meetingWindow();
    QVERIFY(window->findChild<QLabel*>("lblMeetingCode")->isVisible());
    QCOMPARE(labelText(window, "lblCamera"), QString("摄像头：开"));
}

void TestSdkWalk::closingTheWindowLeaves()
{
    signIn();
    QWidget* window = joined("135792468", false, false);
    QVERIFY(window);
    QSignalSpy left(m, &WeMeetManager::OnLeaveMeetingFinishSignal);
    // Closing the window counts as leaving: the bridge reports it and the engine is back at being
    // signed in.
    window->close();
    QVERIFY(left.wait(5000));
    QCOMPARE(m->status(), 2);
    QCOMPARE(C::engineState(), QString("signedIn"));
}

void TestSdkWalk::forcedLogoutClosesTheMeeting()
{
    signIn();
    QVERIFY(joined("246801357", true, true));
    QSignalSpy forced(m, &WeMeetManager::OnForcedLogoutFinishSignal);
    QSignalSpy left(m, &WeMeetManager::OnLeaveMeetingFinishSignal);
    QVERIFY(C::forceLogout("您的账号已在其他设备登录"));
    QVERIFY(forced.wait(5000));
    QCOMPARE(m->status(), 1);
    // A forced sign-out is reported by its own signal only. A leave signal on top would announce
    // the same end twice.
    QCOMPARE(left.count(), 0);
    QTRY_VERIFY(C::meetingWindow() == nullptr);
}

void TestSdkWalk::screenCastView()
{
    signIn();
    m->showScreenCastView();
    QTRY_VERIFY(C::screenCastView() && C::screenCastView()->isVisible());
    QVERIFY(C::screenCastView()->findChild<QLabel*>("lblCastCode"));
    // Showing the cast view is not joining a meeting, so the status stays at signed in.
    QCOMPARE(m->status(), 2);
}

QTEST_MAIN(TestSdkWalk)
#include "tst_sdkwalk.moc"
