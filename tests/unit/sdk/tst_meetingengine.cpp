// The simulated meeting engine on its own: its rules, its asynchronous answers, the
// provider check, the waiting room and the control interface. Runs headless.
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "enginecallbackrecorder.h"
#include "enginecontrol.h"
#include "httptestserver.h"
#include "meetingsdk.h"

namespace C = MeetingEngineControl;

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the test of the same name. init() runs again before every row, so no test may count on engine
// state left by an earlier one.
class TestMeetingEngine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void instanceAndRelease();
    void version_data();
    void version();
    void initialize_data();
    void initialize();
    void operationsNeedInitialization();
    void login_data();
    void login();
    void providerChecks();
    void providerLearntFromSignInAddress();
    void joinAndLeave();
    void waitingRoom_data();
    void waitingRoom();
    void scriptedResults();
    void forcedLogoutEndsMeeting();
    void invitation();
    void uninitializeDropsPendingAnswers();
    void screenCastAndActions();

private:
    // Waits until every answer queued before this call has been delivered.
    void fence();
    // Both helpers leave the event list empty, so a test that follows them can compare the whole
    // list. A failed check inside a helper returns only from the helper, and the test body carries
    // on.
    void initialized();
    void signedIn();

    // Replaced by init() before each test; a pointer kept from before ReleaseWemeetSDKInstance()
    // must not be used again.
    IMeetingSDK* sdk = nullptr;
    EngineCallbackRecorder rec;
};

void TestMeetingEngine::initTestCase()
{
    // Set once for the whole run; init() does not repeat it after C::reset().
    C::setHeadless(true);
}

void TestMeetingEngine::init()
{
    // The old instance goes first, then the control settings and recorded events are cleared, and
    // only then is a fresh instance created. The recorder has to be attached again because the
    // instance is new.
    ReleaseWemeetSDKInstance();
    C::reset();
    rec.events.clear();
    sdk = GetWemeetSDKInstance();
    rec.attach(sdk);
}

void TestMeetingEngine::fence()
{
    // The size check keeps last() from being called on an empty list and stops an older marker
    // from ending the wait early.
    const int before = rec.events.size();
    QCOMPARE(sdk->GetPreMeetingService()->ShowPreMeetingView(99), 0);
    QTRY_VERIFY(rec.events.size() > before && rec.events.last().startsWith("Action(99,"));
    // Only the marker is taken out, so the caller sees just the events its own calls caused.
    rec.events.removeLast();
}

void TestMeetingEngine::initialized()
{
    // The id and token are the pair serveProvider() accepts, so this helper works with or without
    // a provider check. The data path also decides the log path expected in
    // screenCastAndActions().
    SDKInitParam p{"id", "token", "", "", "/tmp/zq/data/", "app", "/tmp/icon.ico"};
    QCOMPARE(sdk->Initialize(p, &rec), 0);
    // value(0) gives an empty string while the list is still empty, where at(0) would be out of
    // range during the wait.
    QTRY_COMPARE(rec.events.value(0), QString("Initialize(0,)"));
    rec.events.clear();
}

void TestMeetingEngine::signedIn()
{
    initialized();
    // With no provider set, the token only has to be non-empty; "good" is the one serveProvider()
    // accepts, so providerChecks() can use this helper too.
    sdk->GetAuthenticationService()->Login("https://sso.example.com/login?idToken=good");
    QTRY_COMPARE(rec.events.value(0), QString("Login(0,)"));
    rec.events.clear();
}

void TestMeetingEngine::instanceAndRelease()
{
    QCOMPARE(GetWemeetSDKInstance(), sdk);
    QCOMPARE(C::engineState(), QString("idle"));
    ReleaseWemeetSDKInstance();
    QCOMPARE(C::engineState(), QString("none"));
    // The call log outlives the instance: it can still be read after the release and has the
    // release as its last entry.
    QVERIFY(C::calls().endsWith("Release"));
    sdk = GetWemeetSDKInstance();
    QCOMPARE(C::engineState(), QString("idle"));
    QVERIFY(!sdk->IsInitialized());
}

// A length of -1 means that only a non-empty text is required. Otherwise the text is cut to leave
// room for the terminator: size 4 gives 3 characters and size 1 gives 0.
void TestMeetingEngine::version_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("length");
    QTest::newRow("no size given") << -1 << -1;
    QTest::newRow("16 bytes") << 16 << -1;
    QTest::newRow("too small") << 4 << 3;
    QTest::newRow("one byte") << 1 << 0;
}

void TestMeetingEngine::version()
{
    QFETCH(int, size);
    QFETCH(int, length);
    char buffer[32];
    // The filler shows both a missing terminator and a write past the end. With size -1 the engine
    // must stay within 16 bytes, so buffer[16] still has to be 'x'.
    memset(buffer, 'x', sizeof buffer);
    GetWemeetSDKVersion(buffer, size);
    const int room = size < 0 ? 16 : size;
    const QByteArray text(buffer);
    // QByteArray reads up to the first zero byte, so a length below room proves that the
    // terminator lies inside the allowed space.
    QVERIFY(text.size() < room);
    if (length >= 0)
        QCOMPARE(text.size(), length);
    else
        QVERIFY(text.size() > 0);
    QCOMPARE(buffer[room], 'x'); // nothing written past the buffer
}

void TestMeetingEngine::initialize_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<int>("code");
    QTest::newRow("complete") << QByteArray("id") << QByteArray("token") << 0;
    QTest::newRow("no id") << QByteArray("") << QByteArray("token") << 1001;
    QTest::newRow("no token") << QByteArray("id") << QByteArray("") << 1001;
    QTest::newRow("neither") << QByteArray("") << QByteArray("") << 1001;
}

void TestMeetingEngine::initialize()
{
    QFETCH(QByteArray, id);
    QFETCH(QByteArray, token);
    QFETCH(int, code);
    {
        // The record is copied: its texts die before the answer comes.
        QByteArray ownId = id, ownToken = token;
        SDKInitParam p{ownId.constData(), ownToken.constData(), "", "", "/d/", "app", "/i.ico"};
        // The call returns 0 even for a missing id or token; the refusal, code 1001, arrives only
        // through the callback.
        QCOMPARE(sdk->Initialize(p, &rec), 0);
    }
    QVERIFY(rec.events.isEmpty()); // never answered inside the call
    QVERIFY(!sdk->IsInitialized());
    QTRY_COMPARE(rec.events.size(), 1);
    QVERIFY2(rec.events.first().startsWith(QString("Initialize(%1,").arg(code)),
             qPrintable(rec.events.first()));
    QCOMPARE(sdk->IsInitialized(), code == 0);
    // The record is kept even when initialization is refused, with its texts in the order of the
    // SDKInitParam fields.
    QCOMPARE(C::lastInitRecord(), (QStringList{id, token, "", "", "/d/", "app", "/i.ico"}));
}

void TestMeetingEngine::operationsNeedInitialization()
{
    // Four calls are made without waiting in between, so the list below also checks that answers
    // come in call order. LeaveMeeting differs from the others: it reports -3, not in a meeting,
    // rather than -1.
    SDKJoinParam join{"123", "n", "", "", true, true, false, true};
    sdk->GetAuthenticationService()->Login("x?id_token=t");
    sdk->GetPreMeetingService()->JoinMeeting(join);
    sdk->GetAuthenticationService()->Logout();
    sdk->GetInMeetingService()->LeaveMeeting();
    fence();
    QCOMPARE(rec.events, (QStringList{"Login(-1,SDK未初始化)", "JoinMeeting(-1,SDK未初始化,123)",
                                      "Logout(1,-1,SDK未初始化)", "LeaveMeeting(1,-3,当前不在会议中,)"}));
    QCOMPARE(C::engineState(), QString("idle"));
}

namespace {

// The last meeting check the engine made (the room request follows it).
RecordedRequest meetingCheck(const HttpTestServer& server)
{
    const QList<RecordedRequest> all = server.requests();
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (it->path == "/provider/meeting")
            return *it;
    }
    return RecordedRequest();
}

// The platform simulator's provider checks, as far as these tests need them.
void serveProvider(HttpTestServer& server)
{
    // The branches go by path, and whatever matches none of them is treated as a sign-in check
    // that reads idToken. A new path therefore needs its own branch above that fallback.
    server.setHandler([](const RecordedRequest& r) {
        if (r.path == "/provider/sdk/check") {
            if (r.queryValue("sdkId") == "id" && r.queryValue("sdkToken") == "token")
                return ScriptedResponse::success(true);
            return ScriptedResponse::failure("4003", "SDK 凭据无效");
        }
        // A platform that keeps no meeting rooms: the engine joins without media.
        if (r.path.startsWith("/provider/media/"))
            return ScriptedResponse::html(404);
        if (r.path == "/provider/meeting") {
            const QString code = r.queryValue("meetingCode");
            // The two known meetings differ only in the waiting room: 900 has one, 901 does not.
            // Any other code is answered as not found.
            if (code == "900" || code == "901")
                return ScriptedResponse::success(QJsonObject{{"meetingCode", code},
                                                             {"subject", "年度股东大会"},
                                                             {"startTime", "1767225600"},
                                                             {"endTime", "1767232800"},
                                                             {"password", ""},
                                                             {"joinUrl", "http://127.0.0.1/j/" + code},
                                                             {"waitingRoom", code == "900"}});
            return ScriptedResponse::failure("2001", "会议不存在");
        }
        const QString token = r.queryValue("idToken");
        if (token == "good")
            return ScriptedResponse::success(QJsonObject{{"userId", "u1"}});
        if (token == "boom")
            return ScriptedResponse::html(500, "<html>oops</html>");
        return ScriptedResponse::failure("4002", "身份令牌无效");
    });
}

} // namespace

void TestMeetingEngine::login_data()
{
    // An empty provider sets no endpoint, "server" uses the running test server and "closed" uses
    // an address where nothing answers.
    QTest::addColumn<QString>("provider"); // "", "server", "closed"
    QTest::addColumn<QString>("address");  // %1 = the test server's base address
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("msg");
    // Counts only what reaches the test server, so it is 0 for the closed endpoint although a
    // check is attempted.
    QTest::addColumn<int>("requests");

    QTest::newRow("no check") << ""
                              << "https://sso.example.com/login?idToken=tok" << 0 << "" << 0;
    QTest::newRow("no check, other key") << ""
                                         << "https://sso.example.com/login?id_token=tok" << 0 << "" << 0;
    QTest::newRow("no check, token in path") << ""
                                             << "https://sso.example.com/sso/tok" << 0 << "" << 0;
    QTest::newRow("no check, plain text") << ""
                                          << "sso-tok" << 0 << "" << 0;
    QTest::newRow("empty id token") << ""
                                    << "https://sso.example.com/login?idToken=" << 1002
                                    << "登录失败：身份令牌为空" << 0;
    QTest::newRow("empty address") << ""
                                   << "" << 1002 << "登录失败：身份令牌为空" << 0;
    QTest::newRow("endpoint accepts") << "server"
                                      << "https://sso.example.com/login?idToken=good" << 0 << "" << 1;
    QTest::newRow("endpoint refuses")
        << "server"
        << "https://sso.example.com/login?idToken=bad" << 1003 << "身份令牌无效" << 1;
    // The 500 reply carries HTML and no message of its own, so the engine's general text is
    // expected. In the refusal row above, the platform's text is passed on unchanged.
    QTest::newRow("endpoint 500 without text")
        << "server"
        << "https://sso.example.com/login?idToken=boom" << 1003 << "登录失败：身份校验未通过" << 1;
    // No endpoint is set here, yet one request is expected: the engine finds the provider from the
    // sign-in address itself.
    QTest::newRow("local address checked itself")
        << ""
        << "%1provider/sso/login?idToken=bad" << 1003 << "身份令牌无效" << 1;
    QTest::newRow("local address accepted") << ""
                                            << "%1provider/sso/login?idToken=good" << 0 << "" << 1;
    // The message is "*" because the network error text is not fixed; only the code is compared.
    QTest::newRow("endpoint down") << "closed"
                                   << "https://sso.example.com/login?idToken=good" << 1004 << "*" << 0;
}

void TestMeetingEngine::login()
{
    QFETCH(QString, provider);
    QFETCH(QString, address);
    QFETCH(int, code);
    QFETCH(QString, msg);
    QFETCH(int, requests);

    HttpTestServer server;
    QVERIFY(server.start());
    serveProvider(server);
    initialized();
    if (provider == "server")
        C::setProviderEndpoint(server.baseUrl() + "provider/");
    else if (provider == "closed")
        C::setProviderEndpoint(HttpTestServer::closedBaseUrl() + "provider");
    const QByteArray url = address.arg(server.baseUrl()).toUtf8();
    sdk->GetAuthenticationService()->Login(url.constData());
    // A longer limit than the default five seconds, since some rows wait for a network reply or a
    // failed connection.
    QTRY_COMPARE_WITH_TIMEOUT(rec.events.size(), 1, 10000);
    const QString event = rec.events.first();
    if (msg == "*")
        QVERIFY2(event.startsWith(QString("Login(%1,").arg(code)), qPrintable(event));
    else
        QCOMPARE(event, QString("Login(%1,%2)").arg(code).arg(msg));
    QCOMPARE(server.requestCount(), requests);
    if (provider == "server") {
        const RecordedRequest r = server.lastRequest();
        QCOMPARE(r.path, QByteArray("/provider/sso/check"));
        // The token is removed from the address before it is sent, leaving "idToken=" empty; it
        // travels in its own query value, which serveProvider() reads. This fixed text holds
        // because all "server" rows share the same address up to the token.
        QCOMPARE(r.queryValue("ssoUrl"), QString("https://sso.example.com/login?idToken="));
    }
    QCOMPARE(C::engineState(), QString(code == 0 ? "signedIn" : "initialized"));
    QCOMPARE(C::lastLoginUrl(), QString::fromUtf8(url));
}

void TestMeetingEngine::providerChecks()
{
    HttpTestServer server;
    QVERIFY(server.start());
    serveProvider(server);
    C::setProviderEndpoint(server.baseUrl() + "provider");

    // The platform's own code 4003 becomes 1003 while its message is kept. The engine stays
    // uninitialized, which lets signedIn() initialize it again with the right token.
    SDKInitParam wrong{"id", "stale", "", "", "/d/", "app", "/i.ico"};
    sdk->Initialize(wrong, &rec);
    QTRY_COMPARE(rec.events, QStringList{"Initialize(1003,SDK 凭据无效)"});
    QVERIFY(!sdk->IsInitialized());
    // initialized() looks at the first event, so the refusal must be cleared or its wait would
    // never succeed.
    rec.events.clear();
    signedIn();
    sdk->GetInMeetingService()->EnableInviteCallback(1, 0);

    SDKJoinParam unknown{"999", "n", "", "", true, true, false, true};
    sdk->GetPreMeetingService()->JoinMeeting(unknown);
    QTRY_COMPARE(rec.events, QStringList{"JoinMeeting(1102,会议不存在,999)"});
    rec.events.clear();

    // The platform says this meeting has a waiting room.
    SDKJoinParam withRoom{"900", "n", "", "", true, true, false, true};
    sdk->GetPreMeetingService()->JoinMeeting(withRoom);
    QTRY_COMPARE(C::engineState(), QString("waitingRoom"));
    // Shows that the meeting check uses the credentials of the successful initialization, not the
    // earlier "stale" token.
    QCOMPARE(meetingCheck(server).queryValue("sdkToken"), QString("token"));
    QVERIFY(C::admitFromWaitingRoom());
    QTRY_COMPARE(rec.events, QStringList{"JoinMeeting(0,,900)"});
    const QJsonObject info = QJsonDocument::fromJson(C::inviteInfoJson().toUtf8()).object();
    QCOMPARE(info.value("subject").toString(), QString("年度股东大会"));
    // The platform sends the times as strings, such as "1767225600"; the invitation must hold them
    // as numbers.
    QCOMPARE(info.value("begin_time").toDouble(), 1767225600.0);
    QCOMPARE(info.value("end_time").toDouble(), 1767232800.0);
    QCOMPARE(info.value("meeting_url").toString(), QString("http://127.0.0.1/j/900"));
}

void TestMeetingEngine::providerLearntFromSignInAddress()
{
    HttpTestServer server;
    QVERIFY(server.start());
    serveProvider(server);
    // No endpoint is set before this, so initialization is not checked. The login below teaches
    // the engine the address, and the join then asks the same server about the meeting.
    initialized();
    const QByteArray address = (server.baseUrl() + "provider/sso/login?idToken=good").toUtf8();
    sdk->GetAuthenticationService()->Login(address.constData());
    QTRY_COMPARE(rec.events, QStringList{"Login(0,)"});
    SDKJoinParam join{"901", "n", "", "", true, true, false, true};
    sdk->GetPreMeetingService()->JoinMeeting(join);
    QTRY_COMPARE(rec.events.last(), QString("JoinMeeting(0,,901)"));
    QCOMPARE(meetingCheck(server).queryValue("meetingCode"), QString("901"));
}

void TestMeetingEngine::joinAndLeave()
{
    signedIn();
    QByteArray code("123456789");
    SDKJoinParam join{code.constData(), "张三", "", "", true, false, false, true};
    QCOMPARE(sdk->GetPreMeetingService()->JoinMeeting(join), 0);
    // join still points into this buffer, so the second join below reads "000000000" while the
    // first answer must show 123456789.
    code.fill('0'); // the engine keeps its own copy
    QVERIFY(rec.events.isEmpty());
    QTRY_COMPARE(rec.events, QStringList{"JoinMeeting(0,,123456789)"});
    QCOMPARE(C::engineState(), QString("inMeeting"));

    sdk->GetPreMeetingService()->JoinMeeting(join);
    fence();
    QCOMPARE(rec.events.last(), QString("JoinMeeting(-3,您已在会议中,000000000)"));

    sdk->GetInMeetingService()->LeaveMeeting();
    // The leave reports 123456789, so the refused second join has not replaced the current
    // meeting.
    QTRY_COMPARE(rec.events.last(), QString("LeaveMeeting(1,0,,123456789)"));
    QCOMPARE(C::engineState(), QString("signedIn"));
    rec.events.clear();

    // An empty code is refused; nothing changes.
    SDKJoinParam empty{"", "n", "", "", false, false, false, true};
    sdk->GetPreMeetingService()->JoinMeeting(empty);
    QTRY_COMPARE(rec.events, QStringList{"JoinMeeting(1101,会议号不能为空,)"});
    QCOMPARE(C::engineState(), QString("signedIn"));
}

void TestMeetingEngine::waitingRoom_data()
{
    // "*" puts every meeting behind a waiting room; any other text names one meeting code.
    QTest::addColumn<QString>("room");
    QTest::addColumn<bool>("admit");
    QTest::newRow("admitted") << "555666777" << true;
    QTest::newRow("left") << "555666777" << false;
    QTest::newRow("every meeting, admitted") << "*" << true;
}

void TestMeetingEngine::waitingRoom()
{
    QFETCH(QString, room);
    QFETCH(bool, admit);
    signedIn();
    C::setWaitingRoom(room);
    QVERIFY(!C::admitFromWaitingRoom()); // nobody waiting yet
    SDKJoinParam join{"555666777", "n", "", "", true, true, false, true};
    sdk->GetPreMeetingService()->JoinMeeting(join);
    // The fence is needed because a waiting join sends no event; an empty list right after the
    // call would prove nothing.
    fence();
    QVERIFY(rec.events.isEmpty()); // no join result while waiting
    QCOMPARE(C::engineState(), QString("waitingRoom"));
    // Being in the waiting room does not count as being in the meeting, so the in-meeting actions
    // are refused.
    QVERIFY(!C::leaveFromMeeting());
    QVERIFY(!C::inviteFromMeeting());
    if (admit) {
        QVERIFY(C::admitFromWaitingRoom());
        QTRY_COMPARE(rec.events, QStringList{"JoinMeeting(0,,555666777)"});
        QCOMPARE(C::engineState(), QString("inMeeting"));
    } else {
        QVERIFY(C::leaveWaitingRoom());
        // Leaving the waiting room is reported as a normal leave, and the join itself never gets
        // an answer.
        QTRY_COMPARE(rec.events, QStringList{"LeaveMeeting(1,0,,555666777)"});
        QCOMPARE(C::engineState(), QString("signedIn"));
    }
}

void TestMeetingEngine::scriptedResults()
{
    initialized();
    // Results are queued per operation and used in the order they were added: the first Login
    // takes 0 and the second takes 7, whatever was scripted for other operations in between.
    C::scriptResult(C::Operation::Login, 0, "");
    C::scriptResult(C::Operation::JoinMeeting, 3001, "会议已结束");
    C::scriptNoAnswer(C::Operation::Logout);
    C::scriptResult(C::Operation::Login, 7, "later", 30);
    sdk->GetAuthenticationService()->Login(""); // scripted success overrides the rules
    SDKJoinParam join{"1", "n", "", "", true, true, false, true};
    sdk->GetPreMeetingService()->JoinMeeting(join);
    sdk->GetAuthenticationService()->Logout();
    fence();
    QCOMPARE(rec.events, (QStringList{"Login(0,)", "JoinMeeting(3001,会议已结束,1)"}));
    // The scripted login success really signs in, the scripted join failure does not enter the
    // meeting, and the unanswered logout leaves the user signed in.
    QCOMPARE(C::engineState(), QString("signedIn"));
    sdk->GetAuthenticationService()->Login("x?id_token=t");
    QTRY_COMPARE(rec.events.last(), QString("Login(7,later)"));
    // The script is used up: back to the rules.
    sdk->GetPreMeetingService()->JoinMeeting(join);
    QTRY_COMPARE(rec.events.last(), QString("JoinMeeting(0,,1)"));
}

void TestMeetingEngine::forcedLogoutEndsMeeting()
{
    QVERIFY(!C::forceLogout("x")); // nobody signed in
    signedIn();
    SDKJoinParam join{"42", "n", "", "", true, true, false, true};
    sdk->GetPreMeetingService()->JoinMeeting(join);
    QTRY_COMPARE(rec.events.size(), 1);
    QVERIFY(C::forceLogout("您的账号已在其他设备登录"));
    // The first number tells who ended the session: 2 for a forced logout, 1 for a call to
    // Logout(). A later Logout() still reports success although nobody is signed in.
    QTRY_COMPARE(rec.events.last(), QString("Logout(2,0,您的账号已在其他设备登录)"));
    QCOMPARE(C::engineState(), QString("initialized"));
    sdk->GetAuthenticationService()->Logout();
    QTRY_COMPARE(rec.events.last(), QString("Logout(1,0,)"));
}

void TestMeetingEngine::invitation()
{
    signedIn();
    SDKJoinParam join{"246813579", "李雷", "", "https://m.example/j/246813579", true, true, false, true};
    sdk->GetPreMeetingService()->JoinMeeting(join);
    QTRY_COMPARE(rec.events.size(), 1);
    rec.events.clear();

    // Until the invite callback is switched on, the SDK keeps invitations to itself.
    QVERIFY(C::inviteFromMeeting());
    fence();
    QVERIFY(rec.events.isEmpty());

    sdk->GetInMeetingService()->EnableInviteCallback(1, 0);
    // Supplies only the subject and password. The host name, meeting code and address checked
    // below come from the join parameters.
    C::setMeetingInfo("246813579", QJsonObject{{"subject", "季度经营分析会"}, {"password", "1234"}});
    QVERIFY(C::inviteFromMeeting());
    QTRY_COMPARE(rec.events.size(), 1);
    QVERIFY(rec.events.first().startsWith("Invite("));
    // Removes the 7 characters of "Invite(" in front and the closing bracket at the end, leaving
    // the bare JSON.
    const QString json = rec.events.first().mid(7).chopped(1);
    QJsonParseError error;
    const QJsonObject info = QJsonDocument::fromJson(json.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(info.value("host_name").toString(), QString("李雷"));
    QCOMPARE(info.value("meeting_code").toString(), QString("246813579"));
    QCOMPARE(info.value("subject").toString(), QString("季度经营分析会"));
    QCOMPARE(info.value("meeting_url").toString(), QString("https://m.example/j/246813579"));
    QCOMPARE(info.value("password").toString(), QString("1234"));
    QVERIFY(info.value("begin_time").isDouble());
    QVERIFY(info.value("end_time").toDouble() > info.value("begin_time").toDouble());
    // A lower bound only, which catches a zero or unset start time without depending on the
    // clock's exact value.
    QVERIFY(info.value("begin_time").toDouble() > 1.6e9);
    QCOMPARE(C::inviteInfoJson(), json);
}

void TestMeetingEngine::uninitializeDropsPendingAnswers()
{
    SDKInitParam p{"id", "token", "", "", "/d/", "app", "/i.ico"};
    sdk->Initialize(p, &rec);
    // Runs before the event loop can deliver the initialization answer. Had that answer survived,
    // it would come before the Login event and the exact list comparison would never match.
    sdk->Uninitialize();
    QVERIFY(!sdk->IsInitialized());
    rec.attach(sdk);
    sdk->GetAuthenticationService()->Login("x?id_token=t");
    QTRY_COMPARE(rec.events, QStringList{"Login(-1,SDK未初始化)"});
}

void TestMeetingEngine::screenCastAndActions()
{
    initialized();
    sdk->GetPreMeetingService()->ShowScreenCastView();
    sdk->ShowLogs();
    sdk->GetPreMeetingService()->ShowPreMeetingView(SDK_ACTION_SHOW_HISTORY);
    QTRY_COMPARE(rec.events.size(), 3);
    QCOMPARE(rec.events.at(0), QString("ScreenCast(0,)"));
    // The log path is the data path given in initialized() with "logs" added.
    QCOMPARE(rec.events.at(1), QString("ShowLogs(0,/tmp/zq/data/logs)"));
    QCOMPARE(rec.events.at(2), QString("Action(1,0,)"));
    QVERIFY(C::screenCastView() == nullptr); // headless

    // Both events can be raised without a signed-in user; being initialized is enough.
    QVERIFY(C::raiseSdkError(12, "网络断开"));
    QVERIFY(C::expireToken());
    QTRY_COMPARE(rec.events.size(), 5);
    QCOMPARE(rec.events.at(3), QString("SDKError(12,网络断开)"));
    QCOMPARE(rec.events.at(4), QString("TokenExpired(token)"));
}

// Provides the application object whose event loop the QTRY macros run while they wait. The moc
// file is included after it because the Q_OBJECT class is defined in this source file, not in a
// header.
QTEST_MAIN(TestMeetingEngine)
#include "tst_meetingengine.moc"
