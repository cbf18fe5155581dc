// The meeting engine in a real meeting: the simulator's rooms on a private Janus, the engine
// in this process (with its windows on the offscreen platform) and a second participant as
// a bare media session, so that both directions of the media can be seen.
#include "enginecallbackrecorder.h"
#include "enginecontrol.h"
#include "janusroom.h"
#include "mediasession.h"
#include "meetingsdk.h"
#include "platformprocess.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace C = MeetingEngineControl;

namespace {

const QString mtg = QStringLiteral("video-meeting/tencent-meeting/");
constexpr QRgb kEngineColour = 0xffff0000; // ZQ_SDK_MEDIA_TEST below
constexpr QRgb kPeerColour = 0xff0000ff;

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 60 && qAbs(qGreen(a) - qGreen(b)) < 60 && qAbs(qBlue(a) - qBlue(b)) < 60;
}

// A block of the colour somewhere in the picture (a video tile showing it).
bool shows(const QImage& picture, QRgb colour)
{
    if (picture.isNull())
        return false;
    const QImage p = picture.convertToFormat(QImage::Format_RGB32);
    int hits = 0;
    for (int y = 0; y < p.height(); y += 4) {
        for (int x = 0; x < p.width(); x += 4) {
            if (near(p.pixel(x, y), colour) && ++hits > 200)
                return true;
        }
    }
    return false;
}

QWidget* topLevelWith(const char* objectName)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() &&
            (w->objectName() == QLatin1String(objectName) || w->findChild<QWidget*>(objectName)))
            return w;
    }
    return nullptr;
}

// Pictures for a person to look at, where the test run keeps them.
void saveShot(QWidget* window, const char* name)
{
    const QString dir = qEnvironmentVariable("ZQ_E2E_SHOTS");
    if (!dir.isEmpty() && QDir().mkpath(dir))
        window->grab().save(QDir(dir).filePath(QString::fromLatin1(name) + ".png"));
}

} // namespace

class TestEngineRoom : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void meetingWithAnotherParticipant();
    void vanishedParticipantLeavesTheGrid();
    void passwordThenWaitingRoom();
    void removedByThePlatform();
    void devicesStillSought();
    void mediaServerGoesAway();

private:
    struct Ticket {
        QString ticket;
        QString participantId;
        QString server;
        qint64 room = 0;
    };
    QString userIdToken(const QString& account);
    PlatformProcess::Reply media(const char* endpoint, QJsonObject body);
    // A participant's status call with mic and camera on, as its engine would send it.
    QJsonObject heartbeat(const QString& ticket);
    Ticket hostJoins(const QString& meetingCode);
    void keepAlive(const QString& ticket);
    MediaSession* peerSession(const Ticket& t);
    struct Joined {
        Ticket host;
        MediaSession* peer = nullptr;
        QWidget* window = nullptr;
        QString engineId; // the engine's feed at the host
    };
    // The host is in the meeting with a peer session; the engine joins it and both see a
    // picture of the other.
    void joinHostsMeeting(const QString& meetingCode, Joined* out);
    void signInEngine(const QString& account);
    void windowKeepsReason(QWidget* window, const QString& text, const char* shot);
    int janusSessions();

    PlatformProcess sim;
    QString sdkId, sdkToken, ssoUrl;
    IMeetingSDK* sdk = nullptr;
    EngineCallbackRecorder rec;
    ZqMediaCreateSession createSession = nullptr;
    ZqMediaHoldDeviceProbe holdDeviceProbe = nullptr;
    QList<QPointer<MediaSession>> peers;
    QTimer* beats = nullptr;
    QStringList aliveTickets;
};

void TestEngineRoom::initTestCase()
{
    QString why;
    if (!ensureIceInterface(&why)) {
        std::fprintf(stderr, "tst_engineroom: cannot run: %s\n", qPrintable(why));
        std::exit(77);
    }
    qputenv("ZQ_SDK_MEDIA_TEST", "ff0000:440");
    qputenv("ZQ_SDK_MEDIA_VIDEO", "320x180@15");
    QVERIFY(sim.startMediaServer());
    QVERIFY2(sim.start(), qPrintable(sim.error()));
    const QJsonObject init = sim.get(mtg + "user/sdkInit?access_token=" + sim.serviceToken()).object();
    sdkId = init.value("sdkId").toString();
    sdkToken = init.value("sdkToken").toString();
    ssoUrl = init.value("ssoUrl").toString();
    QVERIFY(!sdkId.isEmpty() && !ssoUrl.isEmpty());

    const QByteArray library =
        QFile::encodeName(QDir(qEnvironmentVariable("ZQ_TEST_BIN_DIR")).filePath("libzqmeetingmedia.so"));
    void* handle = dlopen(library.constData(), RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(handle, dlerror());
    createSession = reinterpret_cast<ZqMediaCreateSession>(dlsym(handle, ZQ_MEDIA_CREATE_SESSION));
    QVERIFY(createSession);
    // The engine loads the same file, so this is the engine's library.
    holdDeviceProbe = reinterpret_cast<ZqMediaHoldDeviceProbe>(dlsym(handle, ZQ_MEDIA_HOLD_DEVICE_PROBE));
    QVERIFY(holdDeviceProbe);

    // The peer's platform heartbeat, as its engine would send it.
    beats = new QTimer(this);
    beats->setInterval(1000);
    connect(beats, &QTimer::timeout, this, [this] {
        for (const QString& t : aliveTickets)
            heartbeat(t);
    });
    beats->start();
}

void TestEngineRoom::init()
{
    C::reset();
    rec.events.clear();
    sdk = GetWemeetSDKInstance();
    rec.attach(sdk);
}

void TestEngineRoom::cleanup()
{
    qunsetenv("ZQ_SDK_HEARTBEAT_MS");
    qputenv("ZQ_SDK_MEDIA_TEST", "ff0000:440");
    holdDeviceProbe(false);
    aliveTickets.clear();
    for (const QPointer<MediaSession>& p : peers) {
        if (p) {
            p->stop();
            delete p.data();
        }
    }
    peers.clear();
    ReleaseWemeetSDKInstance();
    sdk = nullptr;
}

QString TestEngineRoom::userIdToken(const QString& account)
{
    const PlatformProcess::Session s = sim.signIn("600001", account);
    return sim
        .postJson(mtg + "user/token?tenant_info=" + s.tenantInfo, QJsonObject{{"accountType", "1"}},
                  s.gatewayToken)
        .object()
        .value("idToken")
        .toString();
}

PlatformProcess::Reply TestEngineRoom::media(const char* endpoint, QJsonObject body)
{
    body["sdkId"] = sdkId;
    body["sdkToken"] = sdkToken;
    return sim.postJson(QStringLiteral("provider/media/") + endpoint, body);
}

QJsonObject TestEngineRoom::heartbeat(const QString& ticket)
{
    return media("status", {{"ticket", ticket}, {"mic", true}, {"camera", true}, {"sharing", false}})
        .object();
}

TestEngineRoom::Ticket TestEngineRoom::hostJoins(const QString& meetingCode)
{
    const QJsonObject r = media("join", {{"idToken", userIdToken("zhangwei")},
                                         {"meetingCode", meetingCode},
                                         {"password", ""},
                                         {"nickname", "张伟"}})
                              .object();
    Ticket t{r.value("ticket").toString(), r.value("participantId").toString(), r.value("server").toString(),
             qint64(r.value("room").toDouble())};
    aliveTickets.append(t.ticket);
    return t;
}

MediaSession* TestEngineRoom::peerSession(const Ticket& t)
{
    MediaSession* peer = createSession(nullptr);
    peers.append(peer);
    MediaJoin join;
    join.server = t.server;
    join.room = t.room;
    join.token = t.ticket;
    join.participantId = t.participantId;
    join.micOn = join.cameraOn = true;
    join.test.enabled = true;
    join.test.colour = kPeerColour & 0xffffff;
    join.test.toneHz = 660;
    join.videoSize = QSize(320, 180);
    join.fps = 15;
    join.headless = true;
    peer->start(join);
    return peer;
}

void TestEngineRoom::signInEngine(const QString& account)
{
    const QByteArray id = sdkId.toUtf8(), token = sdkToken.toUtf8();
    const QByteArray data = QDir::tempPath().toUtf8() + "/";
    SDKInitParam init{id.constData(), token.constData(), "", "", data.constData(), "会议", ""};
    sdk->Initialize(init, &rec);
    QTRY_VERIFY(rec.events.contains("Initialize(0,)"));
    const QByteArray address = (ssoUrl + userIdToken(account)).toUtf8();
    sdk->GetAuthenticationService()->Login(address.constData());
    QTRY_VERIFY(rec.events.contains("Login(0,)"));
}

int TestEngineRoom::janusSessions()
{
    const QJsonObject a = sim.janusAdmin({{"janus", "list_sessions"}});
    return a.value("janus").toString() == "success" ? a.value("sessions").toArray().size() : -1;
}

void TestEngineRoom::joinHostsMeeting(const QString& meetingCode, Joined* out)
{
    const Ticket host = hostJoins(meetingCode);
    QVERIFY2(!host.server.isEmpty() && host.room > 0, "the host was not given a room");
    out->host = host;
    out->peer = peerSession(host);

    const QByteArray code = meetingCode.toUtf8();
    SDKJoinParam join{code.constData(), "李娜", "", "", true, true, false, true};
    QCOMPARE(sdk->GetPreMeetingService()->JoinMeeting(join), 0);
    QTRY_VERIFY_WITH_TIMEOUT(rec.events.contains("JoinMeeting(0,," + meetingCode + ")"), 15000);
    out->window = C::meetingWindow();
    QVERIFY(out->window);

    // Each side sees the other: the host's picture in the engine's window, ours at the host.
    QTRY_VERIFY_WITH_TIMEOUT(shows(out->window->grab().toImage(), kPeerColour), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!out->peer->remoteParticipants().isEmpty(), 20000);
    out->engineId = out->peer->remoteParticipants().constFirst();
    QTRY_VERIFY_WITH_TIMEOUT(!out->peer->remoteFrame(out->engineId, false).isNull(), 20000);
}

void TestEngineRoom::meetingWithAnotherParticipant()
{
    signInEngine("lina");
    Joined joined;
    joinHostsMeeting("800100500", &joined);
    if (QTest::currentTestFailed())
        return;
    const Ticket host = joined.host;
    MediaSession* peer = joined.peer;
    QWidget* window = joined.window;
    const QString engineId = joined.engineId;
    QTRY_VERIFY_WITH_TIMEOUT(shows(peer->remoteFrame(engineId, false), kEngineColour), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(peer->audioFrequency(engineId) - 440) < 40, 20000);

    saveShot(window, "engineroom-meeting");
    // The meeting's information names its host, not the one who asks.
    QCOMPARE(QJsonDocument::fromJson(C::inviteInfoJson().toUtf8()).object().value("host_name").toString(),
             QStringLiteral("张伟"));

    // Muting reaches the others: the host's list shows the engine's mic off.
    QPushButton* mic = window->findChild<QPushButton*>("pBtnMic");
    QVERIFY(mic);
    mic->click();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QJsonArray list = heartbeat(host.ticket).value("participants").toArray();
            for (const QJsonValue& p : list) {
                if (p.toObject().value("participantId").toString() == engineId)
                    return !p.toObject().value("mic").toBool();
            }
            return false;
        }(),
        10000);
    QTRY_COMPARE_WITH_TIMEOUT(peer->audioFrequency(engineId), 0.0, 10000);

    // The host ends the meeting for everyone: the engine's bridge is told it ended.
    QVERIFY(media("end", {{"ticket", host.ticket}}).success());
    QTRY_VERIFY_WITH_TIMEOUT(!rec.find("LeaveMeeting(2,").isEmpty(), 15000);
    QTRY_COMPARE(C::engineState(), QString("signedIn"));
    QTRY_VERIFY(!C::meetingWindow());

    // Every Janus session of the engine is gone once the peer stops too.
    aliveTickets.clear();
    peer->stop();
    QTRY_COMPARE_WITH_TIMEOUT(janusSessions(), 0, 10000);
}

// A participant whose program dies says goodbye to nobody: its heartbeat stops and its
// connection to the media server breaks.
void TestEngineRoom::vanishedParticipantLeavesTheGrid()
{
    signInEngine("lina");
    const Ticket host = hostJoins("800100200");
    MediaSession* peer = peerSession(host);
    SDKJoinParam join{"800100200", "李娜", "", "", true, true, false, true};
    QCOMPARE(sdk->GetPreMeetingService()->JoinMeeting(join), 0);
    QTRY_VERIFY_WITH_TIMEOUT(rec.events.contains("JoinMeeting(0,,800100200)"), 15000);
    QWidget* window = C::meetingWindow();
    QVERIFY(window);
    auto* people = window->findChild<QPushButton*>("pBtnParticipants");
    QVERIFY(people);
    QTRY_COMPARE_WITH_TIMEOUT(people->text(), QStringLiteral("参会者(2)"), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(shows(window->grab().toImage(), kPeerColour), 20000);

    aliveTickets.clear();
    peers.removeAll(peer);
    delete peer;
    QTRY_COMPARE_WITH_TIMEOUT(people->text(), QStringLiteral("参会者(1)"), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!shows(window->grab().toImage(), kPeerColour), 5000);
    QCOMPARE(C::engineState(), QString("inMeeting"));
    QCOMPARE(sdk->GetInMeetingService()->LeaveMeeting(), 0);
    QTRY_VERIFY(rec.events.contains("LeaveMeeting(1,0,,800100200)"));
}

void TestEngineRoom::passwordThenWaitingRoom()
{
    signInEngine("lina");
    const Ticket host = hostJoins("800100300"); // waiting room, password 2468
    QVERIFY(!host.ticket.isEmpty());

    SDKJoinParam join{"800100300", "李娜", "", "", false, false, false, true};
    QCOMPARE(sdk->GetPreMeetingService()->JoinMeeting(join), 0);
    // No password in the join record: the engine asks in its own window.
    QWidget* prompt = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((prompt = topLevelWith("lEditMeetingPassword")), 10000);
    auto* field = prompt->findChild<QLineEdit*>("lEditMeetingPassword");
    QTest::keyClicks(field, "1111");
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(prompt->findChild<QLabel*>("lblPasswordError")->isVisible(), 10000);
    QVERIFY(rec.find("JoinMeeting(").isEmpty());

    QTest::keyClicks(field, "2468");
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(C::engineState(), QString("waitingRoom"), 10000);
    QVERIFY(rec.find("JoinMeeting(").isEmpty());

    // The host sees us waiting and admits us.
    QString waiting;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QJsonArray list = heartbeat(host.ticket).value("waiting").toArray();
            waiting = list.isEmpty() ? QString() : list.first().toObject().value("participantId").toString();
            return !waiting.isEmpty();
        }(),
        10000);
    QVERIFY(media("admit", {{"ticket", host.ticket}, {"participantId", waiting}}).success());
    QTRY_VERIFY_WITH_TIMEOUT(rec.events.contains("JoinMeeting(0,,800100300)"), 10000);
    QCOMPARE(C::engineState(), QString("inMeeting"));

    QCOMPARE(sdk->GetInMeetingService()->LeaveMeeting(), 0);
    QTRY_VERIFY(rec.events.contains("LeaveMeeting(1,0,,800100300)"));
}

// The platform takes a participant out of the meeting (here because its heartbeat stopped
// for longer than the platform waits) and the media server hangs up its feeds in the same
// moment, before the next heartbeat could tell. The window and the bridge say that we were
// removed, not that the media failed.
void TestEngineRoom::removedByThePlatform()
{
    signInEngine("zhangwei");
    // Read when the meeting's room is made, at the join: this meeting sends no heartbeat.
    qputenv("ZQ_SDK_HEARTBEAT_MS", "600000");
    SDKJoinParam join{"800100200", "张伟", "", "", true, true, false, true};
    QCOMPARE(sdk->GetPreMeetingService()->JoinMeeting(join), 0);
    QTRY_VERIFY_WITH_TIMEOUT(rec.events.contains("JoinMeeting(0,,800100200)"), 15000);
    QWidget* window = C::meetingWindow();
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(shows(window->grab().toImage(), kEngineColour), 20000); // media is up

    QTRY_VERIFY_WITH_TIMEOUT(!rec.find("LeaveMeeting(3,").isEmpty(), 20000);
    QCOMPARE(rec.find("LeaveMeeting(3,"), QStringLiteral("LeaveMeeting(3,0,您已被移出会议,800100200)"));
    windowKeepsReason(window, QStringLiteral("您已被移出会议"), "engineroom-removed");
}

// Looking for devices never answers: the settings open all the same and say that they are
// looking, and a meeting with real devices asked for starts on the fallbacks, telling so.
void TestEngineRoom::devicesStillSought()
{
    holdDeviceProbe(true);
    qunsetenv("ZQ_SDK_MEDIA_TEST");
    signInEngine("lina");
    QCOMPARE(sdk->GetPreMeetingService()->ShowPreMeetingView(SDK_ACTION_SHOW_SETTINGS), 0);
    QTRY_VERIFY(topLevelWith("dlgDeviceSettings"));
    QWidget* settings = topLevelWith("dlgDeviceSettings");
    auto* searching = settings->findChild<QLabel*>("lblDevicesSearching");
    QVERIFY(searching);
    QVERIFY(searching->isVisible());

    Joined joined;
    joinHostsMeeting("800100200", &joined);
    if (QTest::currentTestFailed())
        return;
    QWidget* window = joined.window;
    // What the host sees of us is the stand-in picture, not the test source.
    QVERIFY(!shows(joined.peer->remoteFrame(joined.engineId, false), kEngineColour));
    auto* notice = window->findChild<QLabel*>("lblNotice");
    QVERIFY(notice);
    const QStringList fallbacks{QStringLiteral("未检测到摄像头"), QStringLiteral("未检测到麦克风"),
                                QStringLiteral("未检测到扬声器")};
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible() && fallbacks.contains(notice->text()), 20000);
    saveShot(window, "engineroom-devices-sought");

    // The whole join went by with the settings still looking; once let go, the list comes.
    QVERIFY(topLevelWith("dlgDeviceSettings") == settings && searching->isVisible());
    holdDeviceProbe(false);
    QTRY_VERIFY_WITH_TIMEOUT(!searching->isVisible(), 20000);
    auto* camera = settings->findChild<QComboBox*>("cbCamera");
    QVERIFY(camera && camera->isEnabled() && camera->count() >= 1);
    QVERIFY(camera->currentText() != searching->text());
    C::leaveFromMeeting();
    QTRY_COMPARE(C::engineState(), QString("signedIn"));
}

void TestEngineRoom::mediaServerGoesAway()
{
    signInEngine("zhangwei");
    SDKJoinParam join{"800100200", "张伟", "", "", true, true, false, true};
    QCOMPARE(sdk->GetPreMeetingService()->JoinMeeting(join), 0);
    QTRY_VERIFY_WITH_TIMEOUT(rec.events.contains("JoinMeeting(0,,800100200)"), 15000);
    QWidget* window = C::meetingWindow();
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(shows(window->grab().toImage(), kEngineColour), 20000); // own preview

    QVERIFY(sim.media().pid > 0);
    ::kill(pid_t(sim.media().pid), SIGKILL);
    QTRY_VERIFY_WITH_TIMEOUT(!rec.find("LeaveMeeting(3,0,与媒体服务器的连接已断开").isEmpty(), 20000);
    windowKeepsReason(window, QString(), "engineroom-media-server-gone");
}

// The meeting is over for the engine: its window keeps showing why (text; any text when
// empty) and leaves only a way to close, which works.
void TestEngineRoom::windowKeepsReason(QWidget* window, const QString& text, const char* shot)
{
    auto* reason = window->findChild<QLabel*>("lblFailure");
    QVERIFY(reason);
    QTRY_VERIFY(reason->isVisible());
    saveShot(window, shot);
    if (text.isEmpty())
        QVERIFY(!reason->text().isEmpty());
    else
        QCOMPARE(reason->text(), text);
    QCOMPARE(C::engineState(), QString("signedIn"));
    QPushButton* close = window->findChild<QPushButton*>("pBtnCloseAfterFailure");
    QVERIFY(close && close->isVisible());
    QPointer<QWidget> gone = window;
    close->click();
    QTRY_VERIFY(!gone);
}

QTEST_MAIN(TestEngineRoom)
#include "tst_engineroom.moc"
