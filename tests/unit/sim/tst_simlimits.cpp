// The simulator as a server under hostile clients: bodies that try to get past the size
// limits, clients that send their request a line at a time or hold many connections, and
// guessing passwords and SMS codes.
#include "platformprocess.h"

#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <deque>
#include <memory>
#include <vector>

namespace {
const QByteArray loginPath = "/capital-idm/api/user/loginByType";

QByteArray loginForm(const QByteArray& account, const QByteArray& password, int padding)
{
    QByteArray form =
        "type=2&companyCode=600001&userName=" + account + "&password=" + password + "&loginType=1";
    if (padding > 0)
        form += "&pad=" + QByteArray(padding, 'x');
    return form;
}

QByteArray chunked(const QByteArray& body)
{
    QByteArray out;
    for (int at = 0; at < body.size(); at += 16 * 1024) {
        const QByteArray piece = body.mid(at, 16 * 1024);
        out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    return out + "0\r\n\r\n";
}

// Connections that one client address opens and holds, each in the same way; they keep
// sending a little every 1.5 s, within the server's read time-out. A paced sign-in is a valid
// one whose 256 KiB body comes in four pieces, over more than the header deadline but well
// within the request's; the keep-alive connection sends two of them, one after the other.
class HeldConnections {
public:
    enum class Hold { Silent, SlowHeader, SlowBody, PacedSignIn, PacedSignIns };

    bool open(int port, const QHostAddress& from, Hold hold, int count)
    {
        QList<QByteArray> pieces;
        if (hold == Hold::SlowHeader) {
            pieces << "POST " + loginPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
            drip = "X-Slow: 1\r\n";
        } else if (hold == Hold::SlowBody) {
            pieces << "POST " + loginPath +
                          " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                          "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                          "100000\r\n\r\ntype=2";
            drip = "x";
        } else if (hold == Hold::PacedSignIn || hold == Hold::PacedSignIns) {
            const QByteArray bare = loginForm("zhangwei", "Demo%401234", 0);
            const QByteArray form = loginForm("zhangwei", "Demo%401234", 256 * 1024 - bare.size() - 5);
            for (int request = hold == Hold::PacedSignIns ? 2 : 1; request > 0; --request) {
                pieces << "POST " + loginPath +
                              " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                              "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                              QByteArray::number(form.size()) + "\r\n\r\n";
                for (int at = 0; at < form.size(); at += form.size() / 4 + 1)
                    pieces << form.mid(at, form.size() / 4 + 1);
            }
        }
        for (int i = 0; i < count; ++i) {
            sockets.emplace_back(new QTcpSocket);
            answers.emplace_back();
            QTcpSocket& s = *sockets.back();
            QObject::connect(&s, &QTcpSocket::readyRead,
                             [&s, &answer = answers.back()] { answer += s.readAll(); });
            if (!s.bind(from))
                return false;
            s.connectToHost(QHostAddress::LocalHost, quint16(port));
            if (!s.waitForConnected(5000))
                return false;
            if (!pieces.isEmpty())
                s.write(pieces.front());
        }
        if (pieces.size() > 1 || !drip.isEmpty()) {
            QObject::connect(&timer, &QTimer::timeout, [this, pieces] {
                const QByteArray next = ++sent < pieces.size() ? pieces.at(sent) : drip;
                for (auto& s : sockets)
                    if (s->state() == QAbstractSocket::ConnectedState && !next.isEmpty())
                        s->write(next);
            });
            timer.start(1500);
        }
        return true;
    }

    int connected() const
    {
        int n = 0;
        for (auto& s : sockets)
            n += s->state() == QAbstractSocket::ConnectedState;
        return n;
    }

    // How often text occurs in what all the connections received.
    int received(const QByteArray& text) const
    {
        int n = 0;
        for (const QByteArray& a : answers)
            n += a.count(text);
        return n;
    }

private:
    // One per socket, and destroyed after them; a deque keeps them in place as it grows.
    std::deque<QByteArray> answers;
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    QByteArray drip;
    int sent = 0;
    QTimer timer;
};

// Starts the demo account's sign-in on socket, from 127.0.0.1; what comes back is gathered
// into answer while the event loop runs.
bool startSignIn(QTcpSocket& socket, int port, QByteArray* answer)
{
    QObject::connect(&socket, &QTcpSocket::readyRead, [&socket, answer] { *answer += socket.readAll(); });
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    if (!socket.waitForConnected(5000))
        return false;
    const QByteArray form = loginForm("zhangwei", "Demo%401234", 0);
    socket.write("POST " + loginPath +
                 " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                 "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                 QByteArray::number(form.size()) + "\r\n\r\n" + form);
    return true;
}

// Sends a whole request on a new connection, from the address from when one is given; the
// status line's code and the body, status 0 when no answer came. The server may close while
// a refused body is still being written.
int exchange(int port, const QByteArray& request, QByteArray* body, const QHostAddress& from = QHostAddress())
{
    QTcpSocket socket;
    if (!from.isNull() && !socket.bind(from))
        return 0;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    if (!socket.waitForConnected(5000))
        return 0;
    socket.write(request);
    QByteArray answer;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
        const int head = answer.indexOf("\r\n\r\n");
        if (head > 0) {
            const QByteArray headers = answer.left(head).toLower();
            const int cl = headers.indexOf("content-length:");
            const int length =
                cl < 0 ? 0 : headers.mid(cl + 15, headers.indexOf("\r\n", cl) - cl - 15).trimmed().toInt();
            if (answer.size() >= head + 4 + length)
                break;
        }
        if (!socket.waitForReadyRead(1000) && socket.state() != QAbstractSocket::ConnectedState)
            break;
        answer += socket.readAll();
    }
    answer += socket.readAll();
    if (!answer.startsWith("HTTP/1.1 "))
        return 0;
    *body = answer.mid(answer.indexOf("\r\n\r\n") + 4);
    return answer.mid(9, 3).toInt();
}
} // namespace

class TestSimLimits : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void bodies_data();
    void bodies();
    void slowSenders();
    void heldConnections_data();
    void heldConnections();
    void passwordGuessing_data();
    void passwordGuessing();
    void codeGuessing_data();
    void codeGuessing();

private:
    // Asks for a new SMS code for phone the way route's screen does; whether it was sent.
    bool sendCode(const QString& route, const QString& phone);
    // One try of code for phone at route, from the client address from; the answer.
    QJsonObject tryCode(const QString& route, const QString& phone, const QString& code,
                        const QHostAddress& from);

    PlatformProcess sim;
    QString serviceToken;
    PlatformProcess::Session session; // the account that binds phones at user/token
};

void TestSimLimits::initTestCase()
{
    std::signal(SIGPIPE, SIG_IGN);
    QVERIFY2(sim.start(), qPrintable(sim.output()));
}

void TestSimLimits::init()
{
    QVERIFY(sim.control(QStringLiteral("reset")));
}

void TestSimLimits::bodies_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("isChunked");
    QTest::addColumn<int>("status");
    // For 200: the sign-in went through, so the form's values were read from the whole body.
    const QByteArray big = loginForm("zhangwei", "Demo%401234", 100 * 1024);
    const QByteArray nearLimit = loginForm("zhangwei", "Demo%401234", 250 * 1024);
    const QByteArray over = loginForm("zhangwei", "Demo%401234", 300 * 1024);
    const QByteArray huge = loginForm("zhangwei", "Demo%401234", 4 * 1024 * 1024);
    QTest::newRow("form 100 KiB") << QByteArray("POST") << loginPath << big << false << 200;
    QTest::newRow("form 250 KiB") << QByteArray("POST") << loginPath << nearLimit << false << 200;
    QTest::newRow("form 300 KiB") << QByteArray("POST") << loginPath << over << false << 413;
    QTest::newRow("chunked form 100 KiB") << QByteArray("POST") << loginPath << big << true << 200;
    QTest::newRow("chunked 4 MiB to an endpoint") << QByteArray("POST") << loginPath << huge << true << 413;
    QTest::newRow("chunked 4 MiB to an unknown path")
        << QByteArray("POST") << QByteArray("/no/such/path") << huge << true << 413;
    QTest::newRow("chunked 4 MiB put to an unknown path")
        << QByteArray("PUT") << QByteArray("/no/such/path") << huge << true << 413;
    QTest::newRow("chunked 4 MiB with a GET")
        << QByteArray("GET") << QByteArray("/_control/state") << huge << true << 413;
    QTest::newRow("small chunked body to an unknown path")
        << QByteArray("POST") << QByteArray("/no/such/path") << big << true << 404;
}

void TestSimLimits::bodies()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    QFETCH(bool, isChunked);
    QFETCH(int, status);
    QByteArray request = method + ' ' + path +
                         " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                         "Content-Type: application/x-www-form-urlencoded\r\n";
    if (isChunked)
        request += "Transfer-Encoding: chunked\r\n\r\n" + chunked(body);
    else
        request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    QByteArray answer;
    QCOMPARE(exchange(sim.port(), request, &answer), status);
    if (status == 200) {
        const QJsonObject json = QJsonDocument::fromJson(answer).object();
        QVERIFY2(json.value("success").toBool(), answer.left(300).constData());
    }
    QVERIFY(sim.get(QStringLiteral("_control/state")).success());
}

void TestSimLimits::slowSenders()
{
    // More stalled clients than the server used to have workers, each sending one header line
    // every 3 s: never quiet long enough for a plain idle time-out of 5 s.
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int i = 0; i < 20; ++i) {
        slow.emplace_back(new QTcpSocket);
        slow.back()->connectToHost(QHostAddress::LocalHost, quint16(sim.port()));
        QVERIFY(slow.back()->waitForConnected(5000));
        slow.back()->write("POST " + loginPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        slow.back()->flush();
    }
    QTimer drip;
    QObject::connect(&drip, &QTimer::timeout, [&slow] {
        for (auto& s : slow)
            if (s->state() == QAbstractSocket::ConnectedState)
                s->write("X-Slow: 1\r\n");
    });
    drip.start(3000);
    // Let every stalled client reach a worker before the real request comes.
    QTest::qWait(500);

    QTcpSocket normal;
    QByteArray answer;
    QVERIFY(startSignIn(normal, sim.port(), &answer));
    QTRY_VERIFY_WITH_TIMEOUT(answer.contains("\"success\":true"), 15000);

    // The stalled clients are dropped although they keep sending now and then.
    auto connected = [&slow] {
        int n = 0;
        for (auto& s : slow)
            n += s->state() == QAbstractSocket::ConnectedState;
        return n;
    };
    QTRY_COMPARE_WITH_TIMEOUT(connected(), 0, 20000);
}

// One client address (127.0.0.2) holds many connections open; another client is served
// meanwhile, and the held connections end on the server's own bounds: the idle time-out,
// the header deadline (5 s, although a line comes every 1.5 s), the request deadline (10 s,
// although a body byte comes every 1.5 s), each answered 408, and, for connections beyond
// the 16 served and 192 waiting per address, a refusal at once. Valid requests that take
// their time, within those deadlines, are answered.
void TestSimLimits::heldConnections_data()
{
    QTest::addColumn<int>("hold"); // HeldConnections::Hold
    QTest::addColumn<int>("connections");
    QTest::addColumn<bool>("allClosed");    // the server ends every one of them while they still send
    QTest::addColumn<int>("closedAtOnce");  // at least this many end within a few seconds
    QTest::addColumn<QByteArray>("answer"); // what they receive, at least answered times in all
    QTest::addColumn<int>("answered");
    const int silent = int(HeldConnections::Hold::Silent);
    const int header = int(HeldConnections::Hold::SlowHeader);
    const int body = int(HeldConnections::Hold::SlowBody);
    const int paced = int(HeldConnections::Hold::PacedSignIn);
    const int pacedTwice = int(HeldConnections::Hold::PacedSignIns);
    const QByteArray timedOut = "HTTP/1.1 408 ";
    const QByteArray signedIn = "\"success\":true";
    // Of the slow ones, those served in the first turn at least are cut by a deadline.
    QTest::newRow("silent connections") << silent << 40 << true << 0 << QByteArray() << 0;
    QTest::newRow("a header line every 1.5 s") << header << 20 << true << 0 << timedOut << 16;
    QTest::newRow("a body byte every 1.5 s") << body << 40 << true << 0 << timedOut << 16;
    QTest::newRow("more than may wait their turn") << body << 260 << true << 260 - 16 - 192 << timedOut << 16;
    QTest::newRow("a 256 KiB sign-in in four pieces") << paced << 1 << false << 0 << signedIn << 1;
    QTest::newRow("two of them on one keep-alive connection")
        << pacedTwice << 1 << false << 0 << signedIn << 2;
}

void TestSimLimits::heldConnections()
{
    QFETCH(int, hold);
    QFETCH(int, connections);
    QFETCH(bool, allClosed);
    QFETCH(int, closedAtOnce);
    QFETCH(QByteArray, answer);
    QFETCH(int, answered);
    HeldConnections greedy;
    QVERIFY(greedy.open(sim.port(), QHostAddress(QStringLiteral("127.0.0.2")), HeldConnections::Hold(hold),
                        connections));
    // Let the held connections reach the server's workers first.
    QTest::qWait(500);

    QTcpSocket other;
    QByteArray otherAnswer;
    QVERIFY(startSignIn(other, sim.port(), &otherAnswer));
    QTRY_VERIFY_WITH_TIMEOUT(otherAnswer.contains("\"success\":true"), 15000);
    if (closedAtOnce > 0)
        QTRY_VERIFY_WITH_TIMEOUT(connections - greedy.connected() >= closedAtOnce, 8000);
    // A bound on ending at all, far from what the slow senders would take on their own (a
    // 100000-byte body at a byte every 1.5 s: 41 hours).
    if (allClosed)
        QTRY_COMPARE_WITH_TIMEOUT(greedy.connected(), 0, 30000);
    if (answered > 0)
        QTRY_VERIFY2_WITH_TIMEOUT(greedy.received(answer) >= answered, answer.constData(), 30000);
    QVERIFY(sim.get(QStringLiteral("_control/state")).success());
}

void TestSimLimits::passwordGuessing_data()
{
    QTest::addColumn<QStringList>("wrongTries"); // accounts, one wrong password each
    QTest::addColumn<bool>("resetBefore");       // _control/reset before the last sign-in
    QTest::addColumn<QString>("account");        // then signs in with the right password
    QTest::addColumn<bool>("admitted");
    auto times = [](int n, const QString& account) {
        QStringList l;
        for (int i = 0; i < n; ++i)
            l << account;
        return l;
    };
    const QStringList five = times(5, QStringLiteral("zhangwei"));
    QStringList manyAccounts;
    for (int i = 0; i < 20; ++i)
        manyAccounts << QStringLiteral("nobody%1").arg(i);
    QTest::newRow("four wrong, then right")
        << times(4, QStringLiteral("zhangwei")) << false << "zhangwei" << true;
    QTest::newRow("five wrong shut the account out") << five << false << "zhangwei" << false;
    QTest::newRow("another account still signs in") << five << false << "lina" << true;
    QTest::newRow("many accounts from one address") << manyAccounts << false << "lina" << false;
    QTest::newRow("reset lifts the account's lock-out") << five << true << "zhangwei" << true;
    QTest::newRow("reset lifts the address's lock-out") << manyAccounts << true << "lina" << true;
}

void TestSimLimits::passwordGuessing()
{
    QFETCH(QStringList, wrongTries);
    QFETCH(bool, resetBefore);
    QFETCH(QString, account);
    QFETCH(bool, admitted);
    const QString path = QString::fromLatin1(loginPath.mid(1));
    for (const QString& a : wrongTries) {
        const PlatformProcess::Reply r = sim.postForm(path, loginForm(a.toUtf8(), "wrong", 0));
        QVERIFY(!r.success());
    }
    if (resetBefore)
        QVERIFY(sim.control(QStringLiteral("reset")));
    const PlatformProcess::Reply r = sim.postForm(path, loginForm(account.toUtf8(), "Demo%401234", 0));
    QCOMPARE(r.success(), admitted);
    if (!admitted)
        QCOMPARE(r.errorMsg(), QStringLiteral("登录失败次数过多，请稍后再试"));
}

namespace {
const QString mtg = QStringLiteral("video-meeting/tencent-meeting/");
// The endpoints that check an SMS code: the phone sign-in, the phone screen of a signed-in
// account and a guest's phone check for a meeting that wants one.
const QStringList codeRoutes{"sign-in", "account token", "guest token"};
// Both are demo users' numbers, so the phone sign-in knows them too.
const QString guessedPhone = QStringLiteral("13800000002");
const QString otherPhone = QStringLiteral("13800000001");
} // namespace

bool TestSimLimits::sendCode(const QString& route, const QString& to)
{
    const PlatformProcess::Reply r =
        route == QLatin1String("sign-in")
            ? sim.postForm(QStringLiteral("capital-idm/api/user/getVerifyCode"),
                           "companyCode=600001&userName=" + to.toUtf8() + "&appId=video_meeting&sendSms=true",
                           serviceToken)
            : sim.get(mtg + "user/getVerifyCode?telephone=" + to +
                      "&mobileCountryCode=%2B86&access_token=" + serviceToken);
    return r.success();
}

QJsonObject TestSimLimits::tryCode(const QString& route, const QString& to, const QString& code,
                                   const QHostAddress& from)
{
    QByteArray path;
    QByteArray contentType = "application/json";
    QByteArray headers;
    QByteArray body;
    if (route == QLatin1String("sign-in")) {
        path = loginPath;
        contentType = "application/x-www-form-urlencoded";
        body = "type=1&appId=video_meeting&companyCode=600001&mobile=" + to.toUtf8() +
               "&verifyCode=" + code.toUtf8() + "&loginType=1";
    } else {
        QJsonObject o{{"telephone", to}, {"mobileCountryCode", "+86"}, {"verifyCode", code}};
        if (route == QLatin1String("account token")) {
            path = "/" + mtg.toUtf8() + "user/token?tenant_info=" + session.tenantInfo.toUtf8();
            headers = "Authorization: " + session.gatewayToken.toUtf8() + "\r\n";
            o.insert("accountType", "1");
        } else {
            path = "/" + mtg.toUtf8() + "user/token?access_token=" + serviceToken.toUtf8();
            o.insert("accountType", "2");
            o.insert("meetingCode", "800200100");
            o.insert("nickName", QStringLiteral("访客甲"));
            o.insert("serialNo", "SN-LIMITS");
        }
        body = QJsonDocument(o).toJson(QJsonDocument::Compact);
    }
    const QByteArray request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                               headers + "Content-Type: " + contentType +
                               "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    QByteArray answer;
    if (exchange(sim.port(), request, &answer, from) != 200)
        return QJsonObject();
    return QJsonDocument::fromJson(answer).object();
}

// Wrong codes, each at one route and phone (all from 127.0.0.1), then a fresh code for the
// last phone, asked for after them, tried at one route: refused with the password throttle's
// answer while the phone or the address is shut out, the right code included.
void TestSimLimits::codeGuessing_data()
{
    QTest::addColumn<QStringList>("wrongTries"); // "route|phone"
    QTest::addColumn<bool>("resetBefore");       // _control/reset before the right code
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("from"); // the client address of the right code
    QTest::addColumn<bool>("admitted");
    auto times = [](int n, const QString& route, const QString& to) {
        QStringList l;
        for (int i = 0; i < n; ++i)
            l << route + '|' + to;
        return l;
    };
    // Made-up numbers: only the guest's check takes any phone.
    QStringList manyPhones;
    for (int i = 0; i < 20; ++i)
        manyPhones << QStringLiteral("guest token|139000000%1").arg(i, 2, 10, QLatin1Char('0'));
    const QString local = QStringLiteral("127.0.0.1");
    const QString phone = guessedPhone;
    for (const QString& r : codeRoutes) {
        auto row = [&r](const char* what) -> QTestData& {
            return QTest::newRow(qPrintable(r + ": " + what));
        };
        row("four wrong, then right") << times(4, r, phone) << false << r << phone << local << true;
        row("five wrong shut the phone out") << times(5, r, phone) << false << r << phone << local << false;
        row("another phone still verifies")
            << times(5, r, phone) << false << r << otherPhone << local << true;
        row("many phones from one address") << manyPhones << false << r << phone << local << false;
        row("another address still verifies") << manyPhones << false << r << phone << "127.0.0.2" << true;
    }
    const QStringList spread{"sign-in|" + phone, "account token|" + phone, "guest token|" + phone,
                             "sign-in|" + phone, "account token|" + phone};
    QTest::newRow("wrong codes at every route add up")
        << spread << false << "guest token" << phone << local << false;
    QTest::newRow("reset lifts the phone's lock-out")
        << times(5, "sign-in", phone) << true << "sign-in" << phone << local << true;
    QTest::newRow("reset lifts the address's lock-out")
        << manyPhones << true << "sign-in" << phone << local << true;
}

void TestSimLimits::codeGuessing()
{
    QFETCH(QStringList, wrongTries);
    QFETCH(bool, resetBefore);
    QFETCH(QString, route);
    QFETCH(QString, phone);
    QFETCH(QString, from);
    QFETCH(bool, admitted);
    serviceToken = sim.serviceToken();
    session = sim.signIn("600001", "wangfang");
    QVERIFY(!session.gatewayToken.isEmpty());
    // The guesser works against live codes.
    QStringList sent;
    for (const QString& t : wrongTries) {
        const QString at = t.section('|', 0, 0);
        const QString to = t.section('|', 1);
        if (!sent.contains(to)) {
            QVERIFY(sendCode(at, to));
            sent << to;
        }
        const QString live = sim.lastSmsCode(to);
        const QJsonObject r =
            tryCode(at, to, live == "000000" ? "111111" : "000000", QHostAddress::LocalHost);
        QCOMPARE(r.value("errorCode").toString(), QStringLiteral("1005"));
    }
    if (resetBefore) {
        QVERIFY(sim.control(QStringLiteral("reset")));
        serviceToken = sim.serviceToken();
        session = sim.signIn("600001", "wangfang");
    }
    // Asking for a new code does not start the count again.
    QVERIFY(sendCode(route, phone));
    const QString code = sim.lastSmsCode(phone);
    QCOMPARE(code.size(), 6);
    const QJsonObject r = tryCode(route, phone, code, QHostAddress(from));
    QVERIFY2(!r.isEmpty(), "no answer");
    QCOMPARE(r.value("success").toBool(), admitted);
    if (admitted) {
        // The phone was verified: signed in as its owner, or bound or checked for the token.
        const QJsonObject result = r.value("result").toObject();
        QCOMPARE(result.value(route == QLatin1String("sign-in") ? "userMobile" : "telephone").toString(),
                 phone);
    } else {
        QCOMPARE(r.value("errorCode").toString(), QStringLiteral("1006"));
        QCOMPARE(r.value("errorMsg").toString(), QStringLiteral("登录失败次数过多，请稍后再试"));
    }
}

QTEST_GUILESS_MAIN(TestSimLimits)
#include "tst_simlimits.moc"
