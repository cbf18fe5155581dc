// The simulator's media rooms against a private Janus: who is admitted to which meeting,
// the waiting room, and that Janus knows a ticket exactly while its holder is admitted.
#include "platformprocess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <csignal>

namespace {
// Path prefix for the sdkInit and user/token calls. It ends in a slash so that endpoint names can
// be appended directly; the media endpoints live under a different path, set in media().
const QString mtg = QStringLiteral("video-meeting/tencent-meeting/");

// Whether the Janus admin answer (a list of tokens) names the ticket.
bool names(const QJsonObject& answer, const QString& ticket)
{
    // Searches the serialised text, so the position of the token within the answer does not
    // matter. An empty ticket would be found in any answer, so callers need a real one.
    return QJsonDocument(answer).toJson().contains(ticket.toUtf8());
}
} // namespace

// Most tests share one platform process and its Janus, started once in initTestCase() and put back
// to its initial meetings by init() before each test function and each data row. Tests that need
// other start options run a process of their own. The helpers therefore come in two forms: static
// ones that take the process, and short ones bound to the shared one.
class TestSimMedia : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void admission_data();
    void admission();
    void waitingRoomAndEnd();
    void leaveTakesTheTicketBack();
    void badRequests_data();
    void badRequests();
    void heartbeatTimeout();
    void withoutMedia();
    void refusesNonLoopbackMediaFile();

private:
    // The credentials that media() adds to each request body. They belong to the process that
    // issued them, so a test with its own process fetches its own pair through sdkOf().
    struct Sdk {
        QString id;
        QString token;
    };
    static Sdk sdkOf(PlatformProcess& p);
    static QString userIdToken(PlatformProcess& p, const QString& company, const QString& account);
    static QString guestIdToken(PlatformProcess& p, const QString& meetingCode, const QString& nickName);
    static PlatformProcess::Reply media(PlatformProcess& p, const Sdk& sdk, const char* endpoint,
                                        QJsonObject body);
    PlatformProcess::Reply media(const char* endpoint, const QJsonObject& body)
    {
        return media(sim, sdk, endpoint, body);
    }
    // Joins on the shared process. The nickname is sent empty, so the names seen in participant
    // lists come from the identity behind the idToken.
    PlatformProcess::Reply join(const QString& idToken, const QString& meetingCode,
                                const QString& password = {})
    {
        return media(
            "join",
            {{"idToken", idToken}, {"meetingCode", meetingCode}, {"password", password}, {"nickname", ""}});
    }
    // Reports fixed device flags and returns the participant's view of the room. It is also the
    // heartbeat: a ticket for which it is not called in time is removed, as heartbeatTimeout()
    // shows.
    PlatformProcess::Reply status(const QString& ticket)
    {
        return media("status", {{"ticket", ticket}, {"mic", true}, {"camera", false}, {"sharing", false}});
    }
    // Asks Janus itself and not the platform, so a test sees whether the platform really passed
    // the ticket on. An answer other than "success" counts as not known.
    bool janusKnows(PlatformProcess& p, const QString& ticket)
    {
        const QJsonObject tokens = p.janusAdmin({{"janus", "list_tokens"}});
        return tokens.value("janus").toString() == "success" && names(tokens, ticket);
    }
    // Asks the videoroom plugin through the admin interface. The room number is a double because
    // JSON numbers are read that way; an answer without a "response" object gives false.
    bool roomExists(PlatformProcess& p, double room)
    {
        const QJsonObject a = p.janusAdmin({{"janus", "message_plugin"},
                                            {"plugin", "janus.plugin.videoroom"},
                                            {"request", QJsonObject{{"request", "exists"}, {"room", room}}}});
        return a.value("response").toObject().value("exists").toBool();
    }

    PlatformProcess sim;
    // Filled once in initTestCase() and used by all later calls on the shared process, so it has
    // to stay valid across the resets in init().
    Sdk sdk;
};

// Fetches SDK credentials with the service token; no user is signed in for this. Missing fields
// become empty strings, which is why initTestCase() checks the token before anything relies on it.
TestSimMedia::Sdk TestSimMedia::sdkOf(PlatformProcess& p)
{
    const QJsonObject r = p.get(mtg + "user/sdkInit?access_token=" + p.serviceToken()).object();
    return Sdk{r.value("sdkId").toString(), r.value("sdkToken").toString()};
}

QString TestSimMedia::userIdToken(PlatformProcess& p, const QString& company, const QString& account)
{
    // A financial institution's accounts sign in with their own login type.
    const PlatformProcess::Session s = p.signIn(company, account, "Demo@1234", company == "JR0001" ? 3 : 1);
    return p
        .postJson(mtg + "user/token?tenant_info=" + s.tenantInfo, QJsonObject{{"accountType", "1"}},
                  s.gatewayToken)
        .object()
        .value("idToken")
        .toString();
}

// A guest has no session, so the request is authorised by the service token and names the meeting
// in its body. The resulting token is good for that meeting only: used for another one, join
// answers 4002.
QString TestSimMedia::guestIdToken(PlatformProcess& p, const QString& meetingCode, const QString& nickName)
{
    return p
        .postJson(mtg + "user/token?access_token=" + p.serviceToken(),
                  QJsonObject{{"accountType", "2"},
                              {"serialNo", "SN-MEDIA"},
                              {"meetingCode", meetingCode},
                              {"nickName", nickName}})
        .object()
        .value("idToken")
        .toString();
}

PlatformProcess::Reply TestSimMedia::media(PlatformProcess& p, const Sdk& sdk, const char* endpoint,
                                           QJsonObject body)
{
    // The body is a copy, so adding the credentials leaves the caller's object alone. Values
    // already present win, which lets a test send its own.
    if (!body.contains("sdkId"))
        body.insert("sdkId", sdk.id);
    if (!body.contains("sdkToken"))
        body.insert("sdkToken", sdk.token);
    return p.postJson(QStringLiteral("provider/media/") + QLatin1String(endpoint), body);
}

void TestSimMedia::initTestCase()
{
    // Writing to a pipe or socket whose other end has closed would otherwise end the whole test
    // program by signal; ignored, the write just returns an error.
    std::signal(SIGPIPE, SIG_IGN);
    // The media server has to be up before the platform starts. Without this call the platform
    // runs with media not configured, which is the case withoutMedia() tests.
    QVERIFY2(sim.startMediaServer(), qPrintable(sim.error()));
    QVERIFY2(sim.start(), qPrintable(sim.error()));
    sdk = sdkOf(sim);
    QVERIFY(!sdk.token.isEmpty());
    const QJsonObject state = sim.get("_control/media").object();
    QCOMPARE(state.value("configured").toBool(), true);
    // JSON carries the pid as a double; it is cast back because QCOMPARE wants both sides to have
    // the same type.
    QCOMPARE(qint64(state.value("janusPid").toDouble()), sim.media().pid);
    // The log never carries the media server's secrets.
    const QString log = sim.output();
    QVERIFY(!log.contains(sim.media().adminSecret));
    QVERIFY(!log.contains(sim.media().roomKey));
}

void TestSimMedia::init()
{
    // Also ends every room of the test before.
    QVERIFY(sim.control("reset"));
    // Polls instead of checking once, as the rooms may still be closing when the reset call
    // returns. A room left over would upset the tests that count rooms or read the first one.
    QTRY_COMPARE(sim.get("_control/media").object().value("rooms").toArray().size(), 0);
}

void TestSimMedia::admission_data()
{
    QTest::addColumn<QString>("who"); // an account of 600001/JR0001, "guest:<meeting>" or "bad"
    QTest::addColumn<QString>("meetingCode");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("guestsOff"); // the meeting stops admitting guests after the token
    QTest::addColumn<bool>("badSdk");
    QTest::addColumn<QString>("code");  // empty: joins
    QTest::addColumn<QString>("state"); // when it joins

    QTest::newRow("unknown meeting") << "zhangwei"
                                     << "123456789"
                                     << "" << false << false << "2001"
                                     << "";
    QTest::newRow("ended meeting") << "zhangwei"
                                   << "800100100"
                                   << "" << false << false << "3001"
                                   << "";
    // The guest token is obtained while the meeting still takes guests; allowGuest=0 comes
    // afterwards. So the 2014 comes from join and not from the token request.
    QTest::newRow("guest not allowed") << "guest:800100400"
                                       << "800100400"
                                       << "" << true << false << "2014"
                                       << "";
    QTest::newRow("guest allowed") << "guest:800100400"
                                   << "800100400"
                                   << "" << false << false << ""
                                   << "admitted";
    QTest::newRow("password missing") << "lina"
                                      << "800100300"
                                      << "" << false << false << "3002"
                                      << "";
    QTest::newRow("password wrong") << "lina"
                                    << "800100300"
                                    << "1111" << false << false << "3003"
                                    << "";
    // The right password gets lina past 3002 and 3003 but not into the room: this meeting also has
    // a waiting room, so she gets a ticket in state "waiting".
    QTest::newRow("password right, waiting room") << "lina"
                                                  << "800100300"
                                                  << "2468" << false << false << ""
                                                  << "waiting";
    // The host skips both the password and the waiting room of the same meeting that stops lina in
    // the rows above.
    QTest::newRow("host needs no password") << "zhangwei"
                                            << "800100300"
                                            << "" << false << false << ""
                                            << "admitted";
    QTest::newRow("activity, not admitted") << "lina"
                                            << "800200100"
                                            << "" << false << false << "3004"
                                            << "";
    QTest::newRow("activity, admitted attendee") << "chenjing"
                                                 << "800200100"
                                                 << "" << false << false << ""
                                                 << "admitted";
    QTest::newRow("bad idToken") << "bad"
                                 << "800100400"
                                 << "" << false << false << "4002"
                                 << "";
    // The password is the right one for 800100300, so only the mismatch between token and meeting
    // can cause the refusal.
    QTest::newRow("guest token of another meeting") << "guest:800100400"
                                                    << "800100300"
                                                    << "2468" << false << false << "4002"
                                                    << "";
    // The host would otherwise be admitted here without a password, as an earlier row shows, so
    // the 4003 can only come from the SDK credentials.
    QTest::newRow("bad sdk credentials") << "zhangwei"
                                         << "800100300"
                                         << "" << false << true << "4003"
                                         << "";
}

void TestSimMedia::admission()
{
    QFETCH(QString, who);
    QFETCH(QString, meetingCode);
    QFETCH(QString, password);
    QFETCH(bool, guestsOff);
    QFETCH(bool, badSdk);
    QFETCH(QString, code);
    QFETCH(QString, state);

    // Stays as it is for "bad"; the other rows replace it with a token the platform issued.
    QString idToken = QStringLiteral("not-a-token");
    // "guest:" is six characters long, so mid(6) of "guest:800100400" gives the meeting code
    // 800100400. That code is the one the token is made for and may differ from the one joined.
    if (who.startsWith("guest:"))
        idToken = guestIdToken(sim, who.mid(6), QStringLiteral("访客甲"));
    else if (who != "bad")
        idToken = userIdToken(sim, who == "chenjing" ? "JR0001" : "600001", who);
    QVERIFY(!idToken.isEmpty());
    if (guestsOff)
        QVERIFY(sim.control("meeting?meetingCode=" + meetingCode + "&allowGuest=0"));

    const PlatformProcess::Reply r = media(
        sim, badSdk ? Sdk{sdk.id, "wrong"} : sdk, "join",
        {{"idToken", idToken}, {"meetingCode", meetingCode}, {"password", password}, {"nickname", "甲"}});
    // Refusals also arrive with HTTP status 200; the outcome is in the error code, which is empty
    // on success.
    QCOMPARE(r.status, 200);
    QCOMPARE(r.errorCode(), code);
    if (!code.isEmpty()) {
        QCOMPARE(r.success(), false);
        QVERIFY(r.result().isNull());
        return;
    }
    const QJsonObject o = r.object();
    QCOMPARE(o.value("state").toString(), state);
    const QString ticket = o.value("ticket").toString();
    // The length matters for the checks below too: they search for the ticket as a substring, and
    // a very short one could match by chance.
    QVERIFY2(ticket.size() >= 32, qPrintable(ticket));
    QVERIFY(!o.value("participantId").toString().isEmpty());
    QCOMPARE(o.value("host").toBool(), who == "zhangwei");
    QVERIFY(!o.value("subject").toString().isEmpty());
    // Janus knows the ticket, and the room, exactly when the platform admitted its holder.
    QCOMPARE(janusKnows(sim, ticket), state == "admitted");
    // A waiting participant is not told the room number; it appears in the reply only once the
    // holder is admitted.
    QCOMPARE(o.contains("room"), state == "admitted");
    if (state == "admitted") {
        QCOMPARE(o.value("server").toString(), sim.media().server);
        QVERIFY(roomExists(sim, o.value("room").toDouble()));
    }
    QVERIFY2(!sim.output().contains(ticket), "the log carries a ticket in full");
}

// Follows one meeting from the host's join through lina's wait, her admission and the end. Each
// step is checked twice, in the platform's status and in Janus, and each refused call is made
// before the permitted one so that it cannot pass because of it.
void TestSimMedia::waitingRoomAndEnd()
{
    // 800100300: zhangwei's, waiting room on, password 2468.
    const PlatformProcess::Reply h = join(userIdToken(sim, "600001", "zhangwei"), "800100300");
    QCOMPARE(h.object().value("state").toString(), QStringLiteral("admitted"));
    const QString host = h.object().value("ticket").toString();
    const double room = h.object().value("room").toDouble();
    // The upper bound, 2^52 = 4503599627370496, lies within the range where a double holds each
    // integer exactly, so the number survives its way through JSON. The qint64 is needed because
    // shifting a plain int that far would overflow.
    QVERIFY(room >= 1 && room <= double(qint64(1) << 52));

    const PlatformProcess::Reply w = join(userIdToken(sim, "600001", "lina"), "800100300", "2468");
    QCOMPARE(w.object().value("state").toString(), QStringLiteral("waiting"));
    const QString waiting = w.object().value("ticket").toString();
    const QString waitingId = w.object().value("participantId").toString();
    QVERIFY(!janusKnows(sim, waiting));
    QJsonObject s = status(waiting).object();
    QCOMPARE(s.value("state").toString(), QStringLiteral("waiting"));
    QVERIFY(!s.contains("room"));
    // The list of those waiting is for the host; a waiting participant's status omits the key
    // altogether.
    QVERIFY(!s.contains("waiting"));

    // The host sees the waiting list; the waiting one may not admit itself.
    s = status(host).object();
    const QJsonArray list = s.value("waiting").toArray();
    // QCOMPARE leaves the test on a mismatch, so first() below is not called on an empty array.
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().toObject().value("participantId").toString(), waitingId);
    QCOMPARE(list.first().toObject().value("name").toString(), QStringLiteral("李娜"));
    // Participants are the admitted only: lina is waiting, so the host stands alone here, and the
    // count becomes 2 after the admission.
    QCOMPARE(s.value("participants").toArray().size(), 1);
    QJsonObject ctl = sim.get("_control/media").object().value("rooms").toArray().first().toObject();
    QCOMPARE(ctl.value("waiting").toInt(), 1);
    QCOMPARE(ctl.value("meetingCode").toString(), QStringLiteral("800100300"));
    // Two different refusals: 3005 when the caller is not the host, 3006 when the host names a
    // participant who is not there.
    QCOMPARE(media("admit", {{"ticket", waiting}, {"participantId", waitingId}}).errorCode(),
             QStringLiteral("3005"));
    QCOMPARE(media("admit", {{"ticket", host}, {"participantId", "nobody"}}).errorCode(),
             QStringLiteral("3006"));
    QVERIFY(!janusKnows(sim, waiting));

    const PlatformProcess::Reply a = media("admit", {{"ticket", host}, {"participantId", waitingId}});
    QVERIFY2(a.success(), a.body.constData());
    // The ticket from lina's join is the one that becomes valid; admission does not make her join
    // again.
    QVERIFY(janusKnows(sim, waiting));
    s = status(waiting).object();
    QCOMPARE(s.value("state").toString(), QStringLiteral("admitted"));
    QCOMPARE(s.value("room").toDouble(), room);
    QCOMPARE(s.value("participants").toArray().size(), 2);
    QCOMPARE(status(host).object().value("waiting").toArray().size(), 0);

    // Only the host ends it; then the room is gone in Janus and every ticket with it.
    QCOMPARE(media("end", {{"ticket", waiting}}).errorCode(), QStringLiteral("3005"));
    QVERIFY(media("end", {{"ticket", host}}).success());
    // After the end a ticket still gets a proper status answer, "ended". A ticket given back by
    // leave is answered with error 4005 instead.
    QCOMPARE(status(waiting).object().value("state").toString(), QStringLiteral("ended"));
    QVERIFY(!roomExists(sim, room));
    QVERIFY(!janusKnows(sim, waiting));
    QVERIFY(!janusKnows(sim, host));
    QCOMPARE(sim.get("_control/media").object().value("rooms").toArray().size(), 0);
    // The end outlasts the room: even the host can't reopen the meeting by joining. The reset in
    // init() makes it usable again for later tests.
    QCOMPARE(join(userIdToken(sim, "600001", "zhangwei"), "800100300").errorCode(), QStringLiteral("3001"));
}

void TestSimMedia::leaveTakesTheTicketBack()
{
    // 800100400: lina's, guests welcome, no waiting room.
    const QString host =
        join(userIdToken(sim, "600001", "lina"), "800100400").object().value("ticket").toString();
    const PlatformProcess::Reply g =
        join(guestIdToken(sim, "800100400", QStringLiteral("访客乙")), "800100400");
    const QString guest = g.object().value("ticket").toString();
    QVERIFY(janusKnows(sim, guest));
    QJsonArray people = status(host).object().value("participants").toArray();
    QCOMPARE(people.size(), 2);
    // Collects the names first so that the check does not depend on the order of the participants.
    // The local list hides the function of the same name only within this test.
    QStringList names;
    for (const QJsonValue& v : people)
        names << v.toObject().value("name").toString();
    QVERIFY2(names.contains(QStringLiteral("访客乙")), qPrintable(names.join(',')));

    QVERIFY(media("leave", {{"ticket", guest}}).success());
    QVERIFY(!janusKnows(sim, guest));
    QCOMPARE(status(guest).errorCode(), QStringLiteral("4005"));
    QCOMPARE(status(host).object().value("participants").toArray().size(), 1);
    // The guest's leaving withdraws one ticket only; the host's must remain known.
    QVERIFY(janusKnows(sim, host));
}

// Bodies are raw bytes so that a row can hold text that is not valid JSON. Rows leave out the SDK
// credentials, since media() adds them to the bodies that do parse.
void TestSimMedia::badRequests_data()
{
    QTest::addColumn<QByteArray>("endpoint");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("code");
    QTest::newRow("join, not JSON") << QByteArray("join") << QByteArray("{\"sdkId\":") << "400";
    QTest::newRow("status, unknown ticket")
        << QByteArray("status") << QByteArray("{\"ticket\":\"abc\"}") << "4005";
    QTest::newRow("status, no ticket") << QByteArray("status") << QByteArray("{}") << "4005";
    // A ticket of the wrong JSON type is treated like an unknown one and does not get the 400 of a
    // malformed request.
    QTest::newRow("leave, ticket a number") << QByteArray("leave") << QByteArray("{\"ticket\":5}") << "4005";
    QTest::newRow("end, unknown ticket") << QByteArray("end") << QByteArray("{\"ticket\":\"x\"}") << "4005";
    // The idToken is bad too, yet the answer is 400 and not 4002: the missing meeting code
    // decides.
    QTest::newRow("join, no meeting") << QByteArray("join") << QByteArray("{\"idToken\":\"x\"}") << "400";
}

void TestSimMedia::badRequests()
{
    QFETCH(QByteArray, endpoint);
    QFETCH(QByteArray, body);
    QFETCH(QString, code);
    QJsonObject o = QJsonDocument::fromJson(body).object();
    PlatformProcess::Reply r;
    // Unparsable text and "{}" both give an empty object, so the text is compared as well. The
    // cut-off {"sdkId": goes out unchanged, while "{}" takes the other branch, gets credentials
    // and reaches the ticket check with its 4005.
    if (o.isEmpty() && body != "{}") {
        r = sim.postJson("provider/media/" + QString::fromLatin1(endpoint), body);
    } else {
        r = media(endpoint.constData(), o);
    }
    QCOMPARE(r.status, 200);
    QCOMPARE(r.success(), false);
    QCOMPARE(r.errorCode(), code);
}

// Runs its own platform and Janus, because the short timeout would remove participants in the
// other tests, which don't send status calls regularly.
void TestSimMedia::heartbeatTimeout()
{
    PlatformProcess quick;
    QVERIFY2(quick.startMediaServer(), qPrintable(quick.error()));
    QVERIFY2(quick.start({"--media-heartbeat-timeout", "1"}), qPrintable(quick.error()));
    const Sdk s = sdkOf(quick);
    const PlatformProcess::Reply j = media(
        quick, s, "join", {{"idToken", userIdToken(quick, "600001", "lina")}, {"meetingCode", "800100400"}});
    const QString ticket = j.object().value("ticket").toString();
    QVERIFY2(janusKnows(quick, ticket), j.body.constData());
    // No status call: the ticket is taken back and the next status says so.
    QTRY_VERIFY_WITH_TIMEOUT(!janusKnows(quick, ticket), 15000);
    QCOMPARE(media(quick, s, "status", {{"ticket", ticket}}).object().value("state").toString(),
             QStringLiteral("removed"));
    // Stopping the platform process object also clears its media server details, so valid() must
    // turn false.
    quick.stop();
    QVERIFY(!quick.media().valid());
}

// Without a media server, joining and status still work and the state is still "admitted"; the
// reply merely lacks the server and room to connect to.
void TestSimMedia::withoutMedia()
{
    PlatformProcess plain;
    QVERIFY2(plain.start(), qPrintable(plain.error()));
    QCOMPARE(plain.get("_control/media").object().value("configured").toBool(), false);
    const Sdk s = sdkOf(plain);
    const PlatformProcess::Reply r = media(
        plain, s, "join", {{"idToken", userIdToken(plain, "600001", "lina")}, {"meetingCode", "800100400"}});
    QVERIFY2(r.success(), r.body.constData());
    QCOMPARE(r.object().value("state").toString(), QStringLiteral("admitted"));
    QVERIFY(!r.object().contains("server"));
    QVERIFY(!r.object().contains("room"));
    const QJsonObject st = media(plain, s, "status", {{"ticket", r.object().value("ticket")}}).object();
    QCOMPARE(st.value("state").toString(), QStringLiteral("admitted"));
    QCOMPARE(st.value("participants").toArray().size(), 1);
}

void TestSimMedia::refusesNonLoopbackMediaFile()
{
    QTemporaryDir dir;
    QFile ini(dir.filePath("media.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // Only the admin address is outside the loopback range; the server address is a loopback one.
    // The refusal thus shows that the admin address is checked as well.
    ini.write(
        "[media]\nserver=ws://127.0.0.1:1/\nadmin=http://192.0.2.1:7088/admin\nadminSecret=s\nroomKey=k\n");
    // Closing flushes the text to disk before the platform process reads the file.
    ini.close();
    PlatformProcess bad;
    QVERIFY(!bad.start({"--media", ini.fileName()}));
    // A failed start alone would prove little, as it can have other causes; the output has to give
    // the loopback rule as the reason.
    QVERIFY2(bad.output().contains("loopback"), qPrintable(bad.output()));
}

// Uses a QCoreApplication, so the tests need no display. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSimMedia)
#include "tst_simmedia.moc"
