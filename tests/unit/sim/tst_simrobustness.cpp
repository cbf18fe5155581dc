// The platform simulator under bad input, scripted faults, concurrent clients, restarts
// and bad command lines: it answers with an envelope or an HTTP error and keeps running.
#include "platformprocess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <mutex>
#include <thread>
#include <vector>

namespace {
// Has no leading slash: it is joined directly to an endpoint name, and a request written by hand,
// as in keepAliveAfterFaults(), has to put the slash in front itself.
const QString mtg = QStringLiteral("video-meeting/tencent-meeting/");
}

// One simulator process serves the whole class. It is started once in initTestCase(), and init()
// puts its data back and signs in again before each test and each data row, so no test depends on
// what an earlier one created. Tests that send harmful input end with alive(), because a plausible
// last answer does not prove that the process outlived it.
class TestSimRobustness : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void malformedBodies_data();
    void malformedBodies();
    void missingParameters_data();
    void missingParameters();
    void oversizedRequests();
    void unknownPaths();
    void scriptedFaults();
    void keepAliveAfterFaults_data();
    void keepAliveAfterFaults();
    void concurrentClients();
    void dataSurvivesRestartAndReset();
    void commandLine_data();
    void commandLine();
    void portInUse();

private:
    // Asks for the control state, which needs a running process that still parses requests and
    // answers with a success envelope.
    bool alive() { return sim.get(QStringLiteral("_control/state")).success(); }

    PlatformProcess sim;
    // tenantInfo goes into the query and gatewayToken into the authorization of the meeting calls.
    // A test that restarts the simulator has to fill this in again before it goes on.
    PlatformProcess::Session session;
};

void TestSimRobustness::initTestCase()
{
    // A refused upload may close the connection while the test still writes to it.
    std::signal(SIGPIPE, SIG_IGN);
    // The simulator's own output becomes the failure message, since without a running process
    // every later test fails for the same cause.
    QVERIFY2(sim.start(), qPrintable(sim.output()));
}

void TestSimRobustness::init()
{
    // The reset comes before the sign-in, so the session belongs to the state the test will work
    // on.
    QVERIFY(sim.control(QStringLiteral("reset")));
    session = sim.signIn("600001", "zhangwei");
}

void TestSimRobustness::malformedBodies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("truncated") << QByteArray(R"({"subject":"x","startTime":)");
    QTest::newRow("array") << QByteArray("[1,2,3]");
    QTest::newRow("string") << QByteArray("\"hello\"");
    // The explicit length is needed: the text starts with a zero byte, and without the 5 the array
    // would end there and repeat the "empty" row.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe{\x01", 5);
    // The 10000 brackets are balanced, so only the depth is unusual. A parser that recurses
    // without a limit could run out of stack here.
    QTest::newRow("deep nesting") << QByteArray(5000, '[') + QByteArray(5000, ']');
    // This is well-formed JSON, so it gets past the parser and exercises the code that reads the
    // single fields.
    QTest::newRow("wrong types") << QByteArray(
        R"({"subject":12,"startTime":[],"endTime":{},"guest":"x","needPassword":"maybe"})");
}

void TestSimRobustness::malformedBodies()
{
    QFETCH(QByteArray, body);
    const QString tenant = "tenant_info=" + session.tenantInfo;
    // The same body goes to three endpoints, the last one without the tenant in its query, so the
    // reading of the body is tested on more than one handler.
    for (const QString& p : {mtg + "meeting/createMeeting?" + tenant, mtg + "user/token?" + tenant,
                             mtg + "activity/checkActivityApprove"}) {
        const PlatformProcess::Reply r = sim.postJson(p, body, session.gatewayToken);
        // Two refusals are allowed: a plain HTTP 400, or a 200 whose envelope reports the failure.
        // A 500 or a broken connection fails the test, and the message names the path.
        QVERIFY2(r.status == 200 || r.status == 400, qPrintable(p));
        if (r.status == 200) {
            QCOMPARE(r.success(), false);
            QVERIFY(!r.errorMsg().isEmpty());
        }
    }
    QVERIFY(alive());
}

void TestSimRobustness::missingParameters_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    // A string literal streamed into a row is stored as a QString, which suits the path column;
    // the body column needs an explicit QByteArray, as the column type must match exactly.
    QTest::newRow("company check") << "capital-cloud-api/application/portCloudApplication" << QByteArray();
    QTest::newRow("account sign-in") << "capital-idm/api/user/loginByType"
                                     << QByteArray("type=2&companyCode=600001");
    QTest::newRow("phone sign-in") << "capital-idm/api/user/loginByType"
                                   << QByteArray("type=1&companyCode=600001&mobile=1");
    QTest::newRow("no sign-in type") << "capital-idm/api/user/loginByType"
                                     << QByteArray("companyCode=600001");
    QTest::newRow("single sign-on") << "capital-idm/api/user/simulateLogin"
                                    << QByteArray("appId=video_meeting");
    QTest::newRow("WeChat identity") << "capital-idm/api/user/autoLoginByOpenIdForMobile"
                                     << QByteArray("uid=1");
    QTest::newRow("uuid sign-in") << "capital-idm/api/user/simulateLoginByUUID" << QByteArray();
    // Here the parameter is present but empty, while the row above leaves it out altogether.
    QTest::newRow("binding status") << "capital-idm/api/user/getBindingStatus" << QByteArray("uuid=");
    QTest::newRow("version check") << "capital-cloud-api/analyze/getLastVersion" << QByteArray();
    // All the fields are given, and only the 5000 characters of the user name are out of the
    // ordinary.
    QTest::newRow("field too long") << "capital-idm/api/user/loginByType"
                                    << "type=2&companyCode=600001&userName=" + QByteArray(5000, 'a') +
                                           "&password=x";
    // The escapes fail in different ways: "%zz" has no hex digits, a single "%" has nothing after
    // it, and "%%" has a percent sign where a digit belongs.
    QTest::newRow("broken escapes") << "capital-idm/api/user/loginByType"
                                    << QByteArray("type=2&companyCode=%zz&userName=%&password=%%");
}

void TestSimRobustness::missingParameters()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    const PlatformProcess::Reply r = sim.postForm(path, body);
    // Stricter than malformedBodies(): a missing form field must be reported inside the envelope
    // with HTTP 200, so a 400 is a failure here.
    QCOMPARE(r.status, 200);
    QCOMPARE(r.success(), false);
    QVERIFY(!r.errorMsg().isEmpty());
}

void TestSimRobustness::oversizedRequests()
{
    // A body announced as huge is refused before it is read.
    QTcpSocket socket;
    // A bare socket is used because the announced length has to differ from what is sent: the
    // header says 999999999 bytes and only the 6 bytes of "type=2" follow. A server that waited
    // for the rest would not answer.
    socket.connectToHost(QHostAddress::LocalHost, quint16(sim.port()));
    QVERIFY(socket.waitForConnected(5000));
    socket.write(
        "POST /capital-idm/api/user/loginByType HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 999999999\r\n\r\ntype=2");
    QByteArray answer;
    // Collects until the blank line that ends the headers, as the status line may arrive in
    // pieces. After 5 seconds of silence the loop gives up and the check below fails on what there
    // is.
    while (!answer.contains("\r\n\r\n") && socket.waitForReadyRead(5000))
        answer += socket.readAll();
    QVERIFY2(answer.startsWith("HTTP/1.1 413"), answer.constData());
    socket.close();

    // One really sent: refused too (the client may see the connection close while it writes).
    const QByteArray huge(2 * 1024 * 1024, 'x');
    PlatformProcess::Reply r = sim.postJson(mtg + "meeting/createMeeting?tenant_info=" + session.tenantInfo,
                                            huge, session.gatewayToken);
    QVERIFY2(r.status == 413 || r.status == 0, QByteArray::number(r.status).constData());
    // Status 0 was accepted above, so only this tells a refused upload from a simulator that died
    // of it.
    QVERIFY(alive());
    // A long query line.
    r = sim.get(mtg + "meeting/meetingSummary?meetingCode=" + QString(20000, '1'));
    // Whether the long line is refused or served does not matter, but a 500 would not pass; the
    // alive() at the end covers the 0.
    QVERIFY(r.status == 414 || r.status == 400 || r.status == 200 || r.status == 0);
    // Many guests in one meeting.
    QJsonArray guests;
    // The telephones run from 13800001000 to 13800001300, all different, so merging equal guests
    // could not bring the number below 301.
    for (int i = 0; i < 301; ++i)
        guests.append(QJsonObject{{"personName", "g"}, {"telephone", "1380000" + QString::number(1000 + i)}});
    QJsonObject body{{"meetingType", 1}, {"guest", guests}};
    r = sim.postJson(mtg + "meeting/createMeeting?tenant_info=" + session.tenantInfo, body,
                     session.gatewayToken);
    // The exact message shows that the number of guests was the reason, and not some other field
    // of the body.
    QCOMPARE(r.errorMsg(), QStringLiteral("参会人数过多"));
    QVERIFY(alive());
}

void TestSimRobustness::unknownPaths()
{
    QCOMPARE(sim.get(QStringLiteral("no/such/thing")).status, 404);
    QCOMPARE(sim.postForm(QStringLiteral("capital-idm/api/user/nothing")).status, 404);
    // Both an empty and an unknown name below q/ must give a plain 404.
    QCOMPARE(sim.get(QStringLiteral("q/")).status, 404);
    QCOMPARE(sim.get(QStringLiteral("q/zzzzzz")).status, 404);
    // Meeting service endpoints also answer at the root of the platform services.
    QVERIFY(sim.postForm("tencent-meeting/meeting/queryMeeting?tenant_info=" + session.tenantInfo,
                         QByteArray(), session.gatewayToken)
                .success());
}

void TestSimRobustness::scriptedFaults()
{
    const QString list = mtg + "meeting/queryMeeting?tenant_info=" + session.tenantInfo;
    // The message is percent-encoded because it travels in a query string. No count is given, so
    // the fault is spent by one request.
    QVERIFY(sim.control("fault?mode=fail&path=queryMeeting&errorCode=E42&errorMsg=" +
                        QUrl::toPercentEncoding("系统维护中")));
    PlatformProcess::Reply r = sim.postForm(list, QByteArray(), session.gatewayToken);
    QCOMPARE(r.success(), false);
    QCOMPARE(r.errorCode(), QStringLiteral("E42"));
    QCOMPARE(r.errorMsg(), QStringLiteral("系统维护中"));
    // Used up: the next one is normal again.
    QVERIFY(sim.postForm(list, QByteArray(), session.gatewayToken).success());

    // With count=2 the first two requests get the 503 and the third is served normally, which
    // shows that the count goes down to the end and stops.
    QVERIFY(sim.control("fault?mode=http&status=503&path=queryMeeting&count=2"));
    QCOMPARE(sim.postForm(list, QByteArray(), session.gatewayToken).status, 503);
    QCOMPARE(sim.postForm(list, QByteArray(), session.gatewayToken).status, 503);
    QVERIFY(sim.postForm(list, QByteArray(), session.gatewayToken).success());

    QVERIFY(sim.control("fault?mode=garbage&path=queryMeeting"));
    r = sim.postForm(list, QByteArray(), session.gatewayToken);
    QCOMPARE(r.status, 200);
    // The HTTP status stays 200 and only the body is spoilt, so fromJson() gives a null document.
    QVERIFY(QJsonDocument::fromJson(r.body).isNull());

    // A fault aimed at one path leaves the others alone.
    QVERIFY(sim.control("fault?mode=fail&path=getMeetingMaxPeople"));
    QVERIFY(sim.postForm(list, QByteArray(), session.gatewayToken).success());
    // The fault for the other path was not used up by the request above and would otherwise stay
    // pending.
    QVERIFY(sim.control("clearFaults"));

    QVERIFY(sim.control("fault?mode=slow&delayMs=1500&path=queryMeeting"));
    QElapsedTimer t;
    // Started after the control call, so only the delayed request is measured. The limit of 1400
    // leaves 100 ms below the scripted 1500 for timer inaccuracy.
    t.start();
    QVERIFY(sim.postForm(list, QByteArray(), session.gatewayToken).success());
    QVERIFY(t.elapsed() >= 1400);
    // An unknown mode must be refused by the control call itself and not be accepted and ignored.
    QVERIFY(!sim.control("fault?mode=explode"));
}

namespace {
// Writes one request on the connection and reads one whole answer (headers and the body
// its Content-Length announces); empty when none came.
QByteArray exchange(QTcpSocket& socket, const QByteArray& request)
{
    socket.write(request);
    QByteArray in;
    int headerEnd = -1;
    int length = 0;
    // The answer is complete at headerEnd + 4 + length bytes: with the blank line found at 120 and
    // a length of 50 that is 174. Until the headers have ended, the length is unknown and reading
    // goes on.
    while (headerEnd < 0 || in.size() < headerEnd + 4 + length) {
        // A timeout and a closed connection both end here. If the headers were complete, the
        // partial answer is returned so that the caller can still show its status line.
        if (!socket.waitForReadyRead(10000))
            return in.startsWith("HTTP/") && headerEnd >= 0 ? in : QByteArray();
        in += socket.readAll();
        if (headerEnd < 0 && (headerEnd = in.indexOf("\r\n\r\n")) >= 0) {
            // Header names may come in any case. The line break at the start of the pattern keeps
            // it from matching the tail of a longer header name. Without the header the length is
            // 0 and the answer ends at the blank line.
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("\r\ncontent-length: *(\\d+)"),
                                   QRegularExpression::CaseInsensitiveOption)
                    .match(QString::fromLatin1(in.left(headerEnd)));
            length = m.hasMatch() ? m.captured(1).toInt() : 0;
        }
    }
    return in;
}
} // namespace

void TestSimRobustness::keepAliveAfterFaults_data()
{
    QTest::addColumn<QString>("fault"); // the _control/fault query, empty for none
    QTest::addColumn<QByteArray>("firstStatus");
    // The row without a fault shows that the connection serves two requests in the ordinary case,
    // so a failure in another row comes from its fault.
    QTest::newRow("none") << "" << QByteArray("200");
    QTest::newRow("fail") << "mode=fail" << QByteArray("200");
    QTest::newRow("http error") << "mode=http&status=503" << QByteArray("503");
    QTest::newRow("garbage") << "mode=garbage" << QByteArray("200");
    QTest::newRow("slow") << "mode=slow&delayMs=300" << QByteArray("200");
}

void TestSimRobustness::keepAliveAfterFaults()
{
    // An answer given without reading the request's body would leave the body on the
    // connection, and the next request on it would be read from the middle of it.
    QFETCH(QString, fault);
    QFETCH(QByteArray, firstStatus);
    if (!fault.isEmpty())
        QVERIFY(sim.control("fault?path=queryMeeting&" + fault));
    // The body is 12 + 4000 + 2 = 4014 bytes. If it were left unread, the second request line
    // would be looked for among these letters.
    const QByteArray body = R"({"padding":")" + QByteArray(4000, 'p') + R"("})";
    const QByteArray request =
        "POST /" + mtg.toLatin1() + "meeting/queryMeeting?tenant_info=" + session.tenantInfo.toLatin1() +
        " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " + session.gatewayToken.toLatin1() +
        "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
        "\r\n\r\n" + body;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(sim.port()));
    QVERIFY(socket.waitForConnected(5000));
    const QByteArray first = exchange(socket, request);
    QVERIFY2(first.startsWith("HTTP/1.1 " + firstStatus), first.left(200).constData());
    // The fault was spent by the first request, so whatever it was, this one must be served
    // normally.
    const QByteArray second = exchange(socket, request);
    QVERIFY2(second.startsWith("HTTP/1.1 200"), second.left(200).constData());
    // Compared as text without a blank after the colon, so this relies on the answer being compact
    // JSON.
    QVERIFY2(second.contains("\"success\":true"), second.left(300).constData());
}

void TestSimRobustness::concurrentClients()
{
    // Several clients at once: quick meetings, lists and QR sign-ins, each answer checked,
    // and afterwards every created meeting is in the list exactly once.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    std::mutex codesMutex;
    QStringList created;
    const QString tenant = session.tenantInfo;
    const std::string token = session.gatewayToken.toStdString();
    const int port = sim.port();
    for (int t = 0; t < 8; ++t) {
        // t is captured by value because the loop changes it while the threads run; the rest is
        // captured by reference and outlives them, as all are joined before the function goes on.
        threads.emplace_back([&, t] {
            // Each thread has a client of its own that only attaches to the running simulator's
            // port, so no client object is shared.
            PlatformProcess client;
            client.attach(port);
            for (int i = 0; i < 6; ++i) {
                PlatformProcess::Reply r;
                // The six rounds take each case twice in every thread: t = 1 gives 1, 2, 0, 1, 2,
                // 0. Eight threads therefore create 8 * 2 = 16 meetings, the number checked below.
                switch ((t + i) % 3) {
                case 0:
                    r = client.raw("POST", mtg + "meeting/createMeeting?tenant_info=" + tenant,
                                   QByteArray(R"({"meetingType":1})"), QStringLiteral("application/json"),
                                   {{"Authorization", token}});
                    if (r.success()) {
                        // A QStringList may not be changed from several threads at once.
                        std::lock_guard<std::mutex> lock(codesMutex);
                        created << r.object().value("meetingCode").toString();
                    }
                    break;
                case 1:
                    r = client.raw("POST", mtg + "meeting/queryMeeting?tenant_info=" + tenant, QByteArray(),
                                   QStringLiteral("application/x-www-form-urlencoded"),
                                   {{"Authorization", token}});
                    break;
                default:
                    r = client.raw("POST", QStringLiteral("capital-idm/api/user/getWeixinLoginUrl"),
                                   QByteArray("slightFlag=videoMeeting"),
                                   QStringLiteral("application/x-www-form-urlencoded"));
                }
                if (!r.success())
                    ++failures;
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    QCOMPARE(failures.load(), 0);
    QCOMPARE(created.size(), 16);
    const QJsonArray list =
        sim.postForm(mtg + "meeting/queryMeeting?tenant_info=" + tenant, QByteArray(), session.gatewayToken)
            .result()
            .toArray();
    // A lost meeting would be seen 0 times and a code handed out twice would be seen 2 times, so
    // both kinds of race show here.
    for (const QString& code : created) {
        int seen = 0;
        for (const QJsonValue& v : list)
            seen += v.toObject().value("meetingCode").toString() == code;
        QCOMPARE(seen, 1);
    }
}

void TestSimRobustness::dataSurvivesRestartAndReset()
{
    const PlatformProcess::Reply created =
        sim.postJson(mtg + "meeting/createMeeting?tenant_info=" + session.tenantInfo,
                     QByteArray(R"({"meetingType":1})"), session.gatewayToken);
    const QString code = created.object().value("meetingCode").toString();
    QVERIFY(!code.isEmpty());
    // Taken before the stop, to prove after the start that it is the same folder; in another one
    // the search for the meeting would mean nothing.
    const QString data = sim.dataDir();
    sim.stop();
    // The same data folder again: the meeting is still there, and so is the sign-in data.
    QVERIFY2(sim.start(), qPrintable(sim.output()));
    QCOMPARE(sim.dataDir(), data);
    session = sim.signIn("600001", "zhangwei");
    QVERIFY(
        sim.get(mtg + "meeting/meetingSummary?meetingCode=" + code + "&access_token=" + sim.serviceToken())
            .success());
    sim.stop();
    // The same folder once more, now with --reset: the created meeting has to be gone.
    QVERIFY2(sim.start({QStringLiteral("--reset")}), qPrintable(sim.output()));
    QVERIFY(
        !sim.get(mtg + "meeting/meetingSummary?meetingCode=" + code + "&access_token=" + sim.serviceToken())
             .success());
    // This meeting was not created by the test. Finding it shows that a reset brings back the
    // starting data, and that the failure just before was not due to a bad token.
    QVERIFY(sim.get(mtg + "meeting/meetingSummary?meetingCode=800100200&access_token=" + sim.serviceToken())
                .success());
}

void TestSimRobustness::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // The exit codes form three groups: 0 for help, 2 for arguments that cannot be understood or
    // are out of range, and 1 for a correct command line whose files are missing.
    QTest::newRow("help") << QStringList{"--help"} << 0;
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 2;
    QTest::newRow("port without value") << QStringList{"--port"} << 2;
    QTest::newRow("port not a number") << QStringList{"--port", "eighty"} << 2;
    // The highest possible TCP port is 65535.
    QTest::newRow("port too large") << QStringList{"--port", "70000"} << 2;
    // Port 0 lets the system choose a free one, so the missing file stays the only reason to exit.
    QTest::newRow("missing package") << QStringList{"--port", "0", "--update-package", "/nonexistent/x.zip"}
                                     << 1;
    QTest::newRow("missing media file")
        << QStringList{"--port", "0", "--media", "/nonexistent/media.ini"} << 1;
    QTest::newRow("heartbeat timeout zero") << QStringList{"--media-heartbeat-timeout", "0"} << 2;
    QTest::newRow("heartbeat timeout not a number") << QStringList{"--media-heartbeat-timeout", "soon"} << 2;
}

void TestSimRobustness::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QTemporaryDir data;
    QProcess p;
    // The data folder is put after the arguments under test. In the row where --port has no value,
    // the next word is therefore "--data", which must not pass as a port.
    p.start(PlatformProcess::programPath(), arguments + QStringList{"--data", data.path()});
    // A program that wrongly accepted the arguments would go on serving and not end, and the test
    // fails after 20 seconds.
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), exitCode);
}

void TestSimRobustness::portInUse()
{
    QTcpServer taken;
    // No port is named, so the system picks a free one. The server object lives to the end of the
    // test and keeps that port occupied while the simulator tries it.
    QVERIFY(taken.listen(QHostAddress::LocalHost));
    QTemporaryDir data;
    QProcess p;
    p.start(PlatformProcess::programPath(),
            {"--port", QString::number(taken.serverPort()), "--data", data.path()});
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(p.readAllStandardError().contains("cannot listen"));
}

QTEST_GUILESS_MAIN(TestSimRobustness)
#include "tst_simrobustness.moc"
