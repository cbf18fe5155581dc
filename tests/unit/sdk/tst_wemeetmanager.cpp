// The bridge: status transitions, the records it hands to the SDK, log lines and the
// hand-over of callbacks to the GUI thread. The simulated engine runs headless.
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>
#include <thread>

#include "basevalues.h"
#include "bridgesignalrecorder.h"
#include "enginecontrol.h"
#include "wemeetmanager.h"

namespace C = MeetingEngineControl;

namespace {

// Filled only while captureLog is installed as the message handler, and emptied by init(), so a
// test reads just the lines that its own calls produced.
QStringList g_log;

// A Qt message handler gets no user pointer, hence the list at file level. Level and context are
// dropped, so the log checks compare bare message text.
void captureLog(QtMsgType, const QMessageLogContext&, const QString& msg)
{
    g_log << msg;
}

} // namespace

// The tests share one WeMeetManager. Some call its On... callbacks directly with made-up results,
// others let the simulated engine answer through the event loop; both then read the status, the
// emitted signals, baseValues and the engine's record of calls. The manager outlives every test,
// so its state carries over unless init() puts it back.
class TestWeMeetManager : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void instanceIsOneObjectAndLeavesSdkAlone();
    void statusTransitions_data();
    void statusTransitions();
    void joinResultClearsCurrentMeetingCode_data();
    void joinResultClearsCurrentMeetingCode();
    void joinRecord_data();
    void joinRecord();
    void initializeRecordAndSetUp();
    void initializeFailureIsReported();
    void loginTwiceUsesTheSameAddress();
    void uninitializeWithoutInitializationOnlyReleases();
    void uninitializeAfterInitialization();
    void isInitializedNeedsBothSdkAndStatus();
    void tokenExpiredLogShowsOnlyLength();
    void logLines();
    void callbacksFromAnotherThreadReachGuiThread();
    void engineCallbacksFromWorkerThread();

private:
    // Borrowed from WeMeetManager::instance() in initTestCase() and not deleted here.
    WeMeetManager* m = nullptr;
};

void TestWeMeetManager::initTestCase()
{
    // init() assigns through this pointer before the first test, so the object has to exist by
    // then. An object that is already there is kept.
    if (!baseValues)
        baseValues = new BaseValues;
    C::setHeadless(true);
    m = WeMeetManager::instance();
}

void TestWeMeetManager::init()
{
    ReleaseWemeetSDKInstance(); // drops answers still pending from an earlier test
    // Comes after the release so that the call record starts empty:
    // instanceIsOneObjectAndLeavesSdkAlone() expects no calls at all, and
    // uninitializeWithoutInitializationOnlyReleases() counts exactly one Release.
    C::reset();
    // Neither the release nor the engine reset is relied on to touch the bridge's own status,
    // which would otherwise be the previous test's.
    m->setStatus(0);
    *baseValues = BaseValues();
    g_log.clear();
}

void TestWeMeetManager::cleanup()
{
    // Runs after a failed check too, so captureLog does not stay installed for the next test. Null
    // brings back Qt's default handler.
    qInstallMessageHandler(nullptr);
}

void TestWeMeetManager::instanceIsOneObjectAndLeavesSdkAlone()
{
    QCOMPARE(WeMeetManager::instance(), m);
    // Without a parent, no other QObject deletes the singleton along with its children.
    QVERIFY(m->parent() == nullptr);
    const QString version = m->sdkVersion();
    QVERIFY(!version.isEmpty());
    QVERIFY(version.size() < 16);
    // Neither the bridge nor the version text needs the SDK object.
    QCOMPARE(C::engineState(), QString("none"));
    QVERIFY(C::calls().isEmpty());

    // The slots exist before the threads start, each thread writes only the slot of its own index,
    // and the slots are read after the joins. The object was created in initTestCase(), so this
    // checks concurrent lookups of it.
    QVector<WeMeetManager*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&seen, i] { seen[i] = WeMeetManager::instance(); });
    for (auto& t : threads)
        t.join();
    for (WeMeetManager* p : seen)
        QCOMPARE(p, m);
}

// A row reads: with the status at "from", play "event" with "type" and "code", then expect the
// status "to" and exactly these recorded signals. For "join fail", status 3 and code 5 give status
// 2 and the single entry JoinMeeting(bad). Only leave, logout and action use "type"; the other
// events carry 0 there.
void TestWeMeetManager::statusTransitions_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("signalsEmitted");

    const QStringList none;
    QTest::newRow("init ok") << 0 << "init" << 0 << 0 << 1 << QStringList{"Initialize()"};
    // Success sets status 1 outright, even when the old status was higher.
    QTest::newRow("init ok from 4") << 4 << "init" << 0 << 0 << 1 << QStringList{"Initialize()"};
    // Whoever waits for the initialisation hears of a refusal too.
    QTest::newRow("init fail") << 2 << "init" << 0 << 7 << 0 << QStringList{"InitializeFailed(7 bad)"};
    QTest::newRow("login ok") << 1 << "login" << 0 << 0 << 2 << QStringList{"Login()"};
    QTest::newRow("login fail keeps status") << 1 << "login" << 0 << 9 << 1 << QStringList{"Login(bad)"};
    // A refusal without words must not read as success.
    QTest::newRow("login fail without a message")
        << 1 << "loginEmpty" << 0 << 9 << 1 << QStringList{"Login(9)"};
    QTest::newRow("join ok") << 3 << "join" << 0 << 0 << 4 << QStringList{"JoinMeeting()"};
    // A failed join falls back to 2, the status that a successful login sets, whereas a failed
    // login leaves the status where it was.
    QTest::newRow("join fail") << 3 << "join" << 0 << 5 << 2 << QStringList{"JoinMeeting(bad)"};
    QTest::newRow("join fail without a message")
        << 3 << "joinEmpty" << 0 << 5 << 2 << QStringList{"JoinMeeting(5)"};
    // Type 1 gives an empty reason although the callback was handed "bad"; types 2 and 7 below do
    // pass a text on.
    QTest::newRow("leave in meeting") << 4 << "leave" << 1 << 0 << 2 << QStringList{"LeaveMeeting()"};
    // A meeting that ends for the user says why: ended, or the engine's reason.
    QTest::newRow("meeting ended") << 4 << "leave" << 2 << 0 << 2 << QStringList{"LeaveMeeting(会议已结束)"};
    QTest::newRow("left for another reason")
        << 4 << "leave" << 7 << 0 << 2 << QStringList{"LeaveMeeting(bad)"};
    QTest::newRow("left for a reason without words")
        << 4 << "leaveEmpty" << 7 << 0 << 2 << QStringList{"LeaveMeeting(您已被移出会议)"};
    // The same callback as in "leave in meeting". Only the starting status, 3 instead of 4,
    // selects the waiting-room signal; from 2 it emits nothing.
    QTest::newRow("leave waiting room") << 3 << "leave" << 1 << 0 << 2 << QStringList{"LeaveWaitingRoom()"};
    QTest::newRow("leave nothing to leave") << 2 << "leave" << 1 << 0 << 2 << none;
    // A non-zero code means that the user is still in the meeting, so the status stays 4 and no
    // signal claims otherwise.
    QTest::newRow("leave fail") << 4 << "leave" << 1 << 3 << 4 << none;
    QTest::newRow("logout") << 2 << "logout" << 1 << 0 << 1 << QStringList{"Logout()"};
    // Goes straight from 4 to 1 with a single signal; no LeaveMeeting comes before it.
    QTest::newRow("forced logout") << 4 << "logout" << 2 << 0 << 1 << QStringList{"ForcedLogout()"};
    QTest::newRow("logout fail") << 2 << "logout" << 1 << 4 << 2 << none;
    // Code 0 alone is not enough: a type other than 1 or 2 changes nothing.
    QTest::newRow("logout unknown type") << 2 << "logout" << 3 << 0 << 2 << none;
    QTest::newRow("sdk error") << 2 << "sdkError" << 0 << 8 << 2 << QStringList{"SDKError(bad)"};
    QTest::newRow("sdk error code 0") << 2 << "sdkError" << 0 << 0 << 2 << none;
    // A failed reset is reported through the same signal as an SDK error and keeps the status,
    // even inside a meeting.
    QTest::newRow("reset state") << 4 << "reset" << 0 << 8 << 4 << QStringList{"SDKError(bad)"};
    QTest::newRow("reset state code 0") << 4 << "reset" << 0 << 0 << 4 << none;
    QTest::newRow("invite") << 4 << "invite" << 0 << 0 << 4 << QStringList{"Share({\"meeting_code\":\"1\"})"};
    // From here on the callbacks neither move the status nor emit a recorded signal, even where
    // the code is 3.
    QTest::newRow("token expired") << 2 << "tokenExpired" << 0 << 0 << 2 << none;
    QTest::newRow("logs result") << 2 << "showLogs" << 0 << 3 << 2 << none;
    QTest::newRow("jump url") << 2 << "jumpUrl" << 0 << 3 << 2 << none;
    QTest::newRow("screen cast") << 2 << "screenCast" << 0 << 3 << 2 << none;
    QTest::newRow("action") << 2 << "action" << 1 << 3 << 2 << none;
    QTest::newRow("meeting info") << 4 << "meetingInfo" << 0 << 0 << 4 << none;
}

// The callbacks are called on the GUI thread, where the bridge handles them before they return.
// That is why the results are compared at once, without running the event loop.
void TestWeMeetManager::statusTransitions()
{
    QFETCH(int, from);
    QFETCH(QString, event);
    QFETCH(int, type);
    QFETCH(int, code);
    QFETCH(int, to);
    QFETCH(QStringList, signalsEmitted);

    m->setStatus(from);
    // Created after setStatus(), so the list holds only what the callback causes.
    BridgeSignalRecorder recorder(m);
    if (event == "init")
        m->OnInitialize(code, "bad");
    else if (event == "login")
        m->OnLogin(code, "bad");
    else if (event == "loginEmpty")
        m->OnLogin(code, "");
    else if (event == "join")
        m->OnJoinMeeting(code, "bad", "123456789");
    else if (event == "joinEmpty")
        m->OnJoinMeeting(code, "", "123456789");
    else if (event == "leave")
        m->OnLeaveMeeting(type, code, "bad", "123456789");
    else if (event == "leaveEmpty")
        m->OnLeaveMeeting(type, code, "", "123456789");
    else if (event == "logout")
        m->OnLogout(type, code, "bad");
    else if (event == "sdkError")
        m->OnSDKError(code, "bad");
    else if (event == "reset")
        m->OnResetSDKState(code, "bad");
    else if (event == "invite")
        m->OnInviteMeeting("{\"meeting_code\":\"1\"}");
    else if (event == "tokenExpired")
        m->OnSDKTokenExpired("secret-token-value");
    else if (event == "showLogs")
        m->OnShowLogsResult(code, "bad");
    else if (event == "jumpUrl")
        m->OnJumpUrlWithLoginStatus(code, "bad");
    else if (event == "screenCast")
        m->OnShowScreenCastViewResult(code, "bad");
    else if (event == "action")
        m->OnActionResult(type, code, "bad");
    else if (event == "meetingInfo")
        m->OnShowMeetingInfo("{}");
    else
        QFAIL("unknown event");
    QCOMPARE(m->status(), to);
    // Comparing the whole list also catches an extra signal or a wrong order, not just a missing
    // one.
    QCOMPARE(recorder.events, signalsEmitted);
}

void TestWeMeetManager::joinResultClearsCurrentMeetingCode_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("joined") << 0;
    QTest::newRow("failed") << 10;
}

void TestWeMeetManager::joinResultClearsCurrentMeetingCode()
{
    QFETCH(int, code);
    // With the engine silent, status 3 and the stored code hold until the test plays the answer
    // itself through OnJoinMeeting().
    C::scriptNoAnswer(C::Operation::JoinMeeting);
    m->joinMeeting("123456789", "Nick", true, false, "");
    QCOMPARE(baseValues->currentMeetingCode, QString("123456789"));
    QCOMPARE(m->status(), 3);
    // Code 10 comes with a text and must end at 2, code 0 with an empty text at 4. The meeting
    // code is forgotten either way.
    m->OnJoinMeeting(code, code ? "会议不存在" : "", "123456789");
    QVERIFY(baseValues->currentMeetingCode.isEmpty());
    QCOMPARE(m->status(), code ? 2 : 4);

    // Leaving the waiting room forgets the code as well.
    m->joinMeeting("987654321", "Nick", true, false, "");
    // Type 1 with code 0 ends at 2 from status 3 as well as from 4, so both rows share the same
    // final check.
    m->OnLeaveMeeting(1, 0, "", "987654321");
    QVERIFY(baseValues->currentMeetingCode.isEmpty());
    QCOMPARE(m->status(), 2);
}

// The four rows cover all combinations of microphone and camera. The first two set them
// differently, so swapping the two neighbouring bool arguments would show. Chinese and empty
// nicknames check the text conversion.
void TestWeMeetManager::joinRecord_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<bool>("micOn");
    QTest::addColumn<bool>("cameraOn");
    QTest::addColumn<QString>("joinUrl");

    QTest::newRow("no join address") << "123456789"
                                     << "张三" << true << false << "";
    QTest::newRow("with join address")
        << "987654321"
        << "Li Si" << false << true << "https://meeting.example/j/987654321?pwd=1";
    QTest::newRow("both on") << "111222333"
                             << "王五" << true << true << "";
    QTest::newRow("both off") << "111222333"
                              << "" << false << false << "";
}

void TestWeMeetManager::joinRecord()
{
    QFETCH(QString, code);
    QFETCH(QString, nickname);
    QFETCH(bool, micOn);
    QFETCH(bool, cameraOn);
    QFETCH(QString, joinUrl);

    C::scriptNoAnswer(C::Operation::JoinMeeting);
    m->joinMeeting(code, nickname, micOn, cameraOn, joinUrl);
    const C::JoinRecord r = C::lastJoinRecord();
    // Checked first, because a record that was never filled could still match expectations such as
    // the empty password.
    QVERIFY(r.valid);
    QCOMPARE(r.meetingCode, code);
    QCOMPARE(r.nickname, nickname);
    // The password, fullScreen and showMeetingWindow are no arguments of joinMeeting(). The bridge
    // supplies them itself, with the same values in all rows.
    QCOMPARE(r.password, QString(""));
    QCOMPARE(r.joinUrl, joinUrl);
    QCOMPARE(r.micOn, micOn);
    QCOMPARE(r.cameraOn, cameraOn);
    QCOMPARE(r.fullScreen, false);
    QCOMPARE(r.showMeetingWindow, true);
    QCOMPARE(baseValues->currentMeetingCode, code);
    QCOMPARE(m->status(), 3);
}

void TestWeMeetManager::initializeRecordAndSetUp()
{
    QSignalSpy finished(m, &WeMeetManager::OnSDKInitializeFinishSignal);
    m->initialize("sdk-id", "sdk-token", "/home/u/.local/share/ZQMeeting", "澄屿会议 1.0");
    // The answer comes through the event loop, never inside the call.
    QCOMPARE(finished.count(), 0);
    QCOMPARE(m->status(), 0);
    const QStringList record = C::lastInitRecord();
    // The data path is the given folder plus "/data/", with the closing slash. The icon path
    // starts from the program's own folder, so it does not depend on the current directory.
    const QStringList expected = {"sdk-id",
                                  "sdk-token",
                                  "",
                                  "",
                                  "/home/u/.local/share/ZQMeeting/data/",
                                  "澄屿会议 1.0",
                                  QDir(QCoreApplication::applicationDirPath()).filePath("icon/logo.ico")};
    QCOMPARE(record, expected);
    QVERIFY(QDir::isAbsolutePath(record.at(6)));
    // Callbacks are registered before the SDK is initialised.
    const QStringList calls = C::calls();
    QVERIFY(calls.indexOf("SetAuthenticationCallback") < calls.indexOf("SetPreMeetingCallback"));
    QVERIFY(calls.indexOf("SetPreMeetingCallback") < calls.indexOf("SetInMeetingCallback"));
    QVERIFY(calls.indexOf("SetInMeetingCallback") < calls.indexOf("Initialize"));

    // Runs the event loop, which is what delivers the engine's answer; up to here status 0 had to
    // hold.
    QVERIFY(finished.wait(5000));
    QCOMPARE(m->status(), 1);
    QVERIFY(m->isInitialized());
    QCOMPARE(C::inviteCallbackSetting(), (QList<int>{1, 0}));
    QCOMPARE(C::meetingInfoCallbackSetting(), (QList<int>{0, 1}));
}

void TestWeMeetManager::initializeFailureIsReported()
{
    // The engine refuses an empty SDK token; whoever waits must hear of it, and only that.
    BridgeSignalRecorder recorder(m);
    // Starts at 2 so that reaching 0 proves something: from the 0 that init() leaves, the check
    // below would pass before an answer had arrived.
    m->setStatus(2);
    m->initialize("sdk-id", "", QDir::tempPath(), "app");
    QTRY_COMPARE(m->status(), 0);
    QTRY_COMPARE(recorder.events.size(), 1);
    // Only the start is compared, since the code and text in the brackets are the engine's own.
    QVERIFY(recorder.events.first().startsWith(QLatin1String("InitializeFailed(")));
    QVERIFY(!m->isInitialized());
}

void TestWeMeetManager::loginTwiceUsesTheSameAddress()
{
    // The address is the plain joining of these two values, so ssoUrl has to end where the token
    // begins.
    baseValues->ssoUrl = "http://sso.example/login?id_token=";
    baseValues->idToken = "abcdef0123456789";
    QSignalSpy initialized(m, &WeMeetManager::OnSDKInitializeFinishSignal);
    m->initialize("id", "token", QDir::tempPath(), "app");
    QVERIFY(initialized.wait(5000));
    // One scripted success for each of the two login() calls.
    C::scriptResult(C::Operation::Login, 0, "");
    C::scriptResult(C::Operation::Login, 0, "");
    QSignalSpy login(m, &WeMeetManager::OnLoginFinishSignal);
    m->login();
    // No event loop runs in between, so the second call is made before the first answer is
    // delivered.
    m->login();
    QTRY_COMPARE(login.count(), 2);
    const QString address = "http://sso.example/login?id_token=abcdef0123456789";
    // A login that added the token to an already extended address would show a second entry ending
    // in abcdef0123456789abcdef0123456789.
    QCOMPARE(C::loginUrls(), (QStringList{address, address}));
    QCOMPARE(login.at(0).at(0).toString(), QString(""));
    QCOMPARE(m->status(), 2);
}

void TestWeMeetManager::uninitializeWithoutInitializationOnlyReleases()
{
    qInstallMessageHandler(captureLog);
    m->uninitialize();
    // At status 0 the SDK's Uninitialize is skipped, but the object is still released.
    QCOMPARE(C::callCount("Uninitialize"), 0);
    QCOMPARE(C::callCount("Release"), 1);
    QCOMPARE(C::engineState(), QString("none"));
    // QStringList::contains() compares whole entries, so a line must read exactly this. It is
    // logged even though the SDK call was skipped.
    QVERIFY(g_log.contains("Uninitialize"));
}

void TestWeMeetManager::uninitializeAfterInitialization()
{
    QSignalSpy initialized(m, &WeMeetManager::OnSDKInitializeFinishSignal);
    m->initialize("id", "token", QDir::tempPath(), "app");
    QVERIFY(initialized.wait(5000));
    m->uninitialize();
    const QStringList calls = C::calls();
    QCOMPARE(calls.count("Uninitialize"), 1);
    // The count above proves that Uninitialize is in the list, so its index is a real position and
    // not -1. A missing Release would give -1 and fail here.
    QVERIFY(calls.indexOf("Uninitialize") < calls.indexOf("Release"));
    QCOMPARE(C::engineState(), QString("none"));
}

void TestWeMeetManager::isInitializedNeedsBothSdkAndStatus()
{
    // The bridge alone claims to be far past initialisation, while no engine has been set up since
    // init().
    m->setStatus(4);
    QVERIFY(!m->isInitialized()); // the SDK says no
    QSignalSpy initialized(m, &WeMeetManager::OnSDKInitializeFinishSignal);
    m->initialize("id", "token", QDir::tempPath(), "app");
    QVERIFY(initialized.wait(5000));
    QVERIFY(m->isInitialized());
    m->setStatus(0);
    QVERIFY(!m->isInitialized()); // the bridge says no
}

void TestWeMeetManager::tokenExpiredLogShowsOnlyLength()
{
    qInstallMessageHandler(captureLog);
    // The token has 33 characters, so the logged line must contain "33". Those digits do not occur
    // side by side in the token itself.
    const QByteArray token = "SDKTOKEN-5f1e2d3c4b5a69788796a5b4";
    m->OnSDKTokenExpired(token.constData());
    qInstallMessageHandler(nullptr);
    QCOMPARE(g_log.size(), 1);
    const QString prefix = "WeMeetManager...SDKTokenExpired...sdk_token = ";
    QVERIFY(g_log.first().startsWith(prefix));
    // The prefix is cut off before the search because it contains "SDK", which is also the token's
    // first run of three characters and would count as a leak.
    const QString line = g_log.first().mid(prefix.size());
    QVERIFY2(line.contains(QString::number(token.size())), qPrintable(line));
    // No run of three token characters survives.
    for (int i = 0; i + 3 <= token.size(); ++i)
        QVERIFY2(!line.contains(QString::fromLatin1(token.mid(i, 3))), qPrintable(line));
}

void TestWeMeetManager::logLines()
{
    qInstallMessageHandler(captureLog);
    m->OnLogin(3, "wrong");
    m->OnJoinMeeting(0, "", "123");
    m->OnLeaveMeeting(1, 0, "", "123");
    m->OnActionResult(2, 0, "ok");
    qInstallMessageHandler(nullptr);
    // Four calls must give four lines, compared whole, so the spacing counts too. The empty
    // message in the second and third leaves a wider gap before meeting_code.
    QCOMPARE(g_log, (QStringList{
                        "WeMeetManager...Login...code=  3  msg= wrong",
                        "WeMeetManager...JoinMeeting...code =  0  msg =    meeting_code =  123",
                        "WeMeetManager...LeaveMeeting...type =  1  code =  0  msg =    meeting_code =  123",
                        "WeMeetManager...ActionResult...ActionResult = 2  code =  0  msg =  ok",
                    }));
}

void TestWeMeetManager::callbacksFromAnotherThreadReachGuiThread()
{
    m->setStatus(1);
    QThread* gui = QThread::currentThread();
    QThread* receivedOn = nullptr;
    int statusSeen = -1;
    // A direct connection runs the lambda on the thread that emits, so it shows where the bridge
    // emitted. An automatic connection would move the call to this object's thread and hide a
    // signal sent from the wrong one.
    auto connection = connect(
        m, &WeMeetManager::OnLoginFinishSignal, this,
        [&](const QString&) {
            receivedOn = QThread::currentThread();
            statusSeen = m->status();
        },
        Qt::DirectConnection);
    int statusDuringCall = -1;
    std::thread sdkThread([&] {
        // The text is gone when the call returns, as with an SDK that reuses its buffers.
        auto msg = std::make_unique<QByteArray>("");
        m->OnLogin(0, msg->constData());
        msg.reset();
        statusDuringCall = m->status();
    });
    // The GUI thread is blocked here and has run no event loop yet, so the handed-over callback
    // cannot have taken effect before the two status checks.
    sdkThread.join();
    // Nothing was touched on the SDK's thread.
    QCOMPARE(statusDuringCall, 1);
    QCOMPARE(m->status(), 1);
    QTRY_VERIFY(receivedOn != nullptr);
    QCOMPARE(receivedOn, gui);
    // The status is already 2 when the signal goes out, so a slot may rely on it.
    QCOMPARE(statusSeen, 2);
    // The lambda refers to locals of this test while m lives on; a later login signal would write
    // to variables that are gone.
    disconnect(connection);

    // A text that the SDK frees right after the call still arrives intact.
    QSignalSpy error(m, &WeMeetManager::OnSDKErrorSignal);
    std::thread other([&] {
        auto msg = std::make_unique<QByteArray>("网络异常");
        m->OnSDKError(5, msg->constData());
        // Overwrites the text before it is freed. A bridge that kept the pointer instead of
        // copying during the call would deliver x characters or garbage.
        msg->fill('x');
    });
    other.join();
    QVERIFY(error.wait(5000));
    QCOMPARE(error.at(0).at(0).toString(), QString("网络异常"));
}

void TestWeMeetManager::engineCallbacksFromWorkerThread()
{
    // Here the engine itself calls back from a worker thread, which takes the whole path from
    // initialize() to the signal instead of a callback played by hand.
    C::setCallbacksFromWorkerThread(true);
    QThread* receivedOn = nullptr;
    auto connection = connect(
        m, &WeMeetManager::OnSDKInitializeFinishSignal, this, [&] { receivedOn = QThread::currentThread(); },
        Qt::DirectConnection);
    m->initialize("id", "token", QDir::tempPath(), "app");
    QTRY_VERIFY(receivedOn != nullptr);
    QCOMPARE(receivedOn, QThread::currentThread());
    QCOMPARE(m->status(), 1);
    disconnect(connection);
}

// Supplies the application object that applicationDirPath() and the delivery of queued callbacks
// need.
QTEST_MAIN(TestWeMeetManager)
#include "tst_wemeetmanager.moc"
