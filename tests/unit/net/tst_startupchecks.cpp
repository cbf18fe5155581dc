// The network stages of start-up: the service-token fetch with its retries, the TLS report
// and the version check, against a real local server.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTest>

#include "basevalues.h"
#include "httptestserver.h"
#include "requestcatalog.h"
#include "startupchecks.h"

namespace {
// Short waits so that four attempts take well under a second.
StartupWaits quick()
{
    // Leaves attempts at its default, so the tests that count four requests also rely on the value
    // checked in defaultsAreTheProgramsWaits.
    StartupWaits w;
    w.answerWaitMs = 300;
    w.pauseMs = 100;
    return w;
}

QByteArray tokenReply(const char* token)
{
    // The token is pasted in unescaped, so it must hold no quote or backslash. tokenOnFirstAttempt
    // expects the fixed 7200 back.
    return QByteArray(R"({"success":true,"access_token":")") + token + R"(","expires_in":7200})";
}

// A Qt message handler is a plain function pointer and carries no state of its own, so the
// messages land in a file-level list.
QStringList captured;
void capture(QtMsgType, const QMessageLogContext&, const QString& message)
{
    captured << message;
}
} // namespace

class StartupChecksTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void defaultsAreTheProgramsWaits();
    void tokenOnFirstAttempt();
    void tokenAfterTwoFailures();
    void fourAttemptsThenGoOn();
    void unreachableServiceGivesUpAfterFourAttempts();
    void lateAnswerCountsForTheNextCheck();
    void endRequestStopsTheStage();
    void sslReport();
    void versionOffered();
    void noVersionOffered_data();
    void noVersionOffered();

private:
    HttpTestServer server;
};

void StartupChecksTest::initTestCase()
{
    QVERIFY(server.start());
}

// Runs before each test function and each data row. A token left by an earlier test could make the
// next fetch look successful, hence the clear.
void StartupChecksTest::init()
{
    server.reset();
    catalog::prepareRecord(server.baseUrl());
    baseValues->serviceAccessToken.clear();
}

void StartupChecksTest::defaultsAreTheProgramsWaits()
{
    const StartupWaits w;
    QCOMPARE(w.answerWaitMs, 10000);
    QCOMPARE(w.pauseMs, 5000);
    QCOMPARE(w.attempts, 4);
}

void StartupChecksTest::tokenOnFirstAttempt()
{
    server.enqueue(ScriptedResponse::json(tokenReply("tok-1")));
    QVERIFY(fetchServiceTokenAtStartup(quick()));
    QCOMPARE(baseValues->serviceAccessToken, QString("tok-1"));
    QCOMPARE(baseValues->serviceExpiresIn, 7200);
    QCOMPARE(server.requestCount(), 1);
    QCOMPARE(server.lastRequest().path, QByteArray("/oauth/token"));
}

void StartupChecksTest::tokenAfterTwoFailures()
{
    // Two kinds of failure, an HTTP error and a refusal in the reply, must both lead to another
    // attempt. The count of 3 also shows that nothing is sent after the success.
    server.enqueue(ScriptedResponse::html(500));
    server.enqueue(ScriptedResponse::failure("invalid_client", "x"));
    server.enqueue(ScriptedResponse::json(tokenReply("tok-3")));
    QVERIFY(fetchServiceTokenAtStartup(quick()));
    QCOMPARE(baseValues->serviceAccessToken, QString("tok-3"));
    QCOMPARE(server.requestCount(), 3);
}

void StartupChecksTest::fourAttemptsThenGoOn()
{
    // A fallback answers however many requests come, so the limit of four has to come from the
    // stage and not from a queue running dry.
    server.setFallback(ScriptedResponse::html(503));
    const StartupWaits w = quick();
    QVERIFY(!fetchServiceTokenAtStartup(w));
    QCOMPARE(baseValues->serviceAccessToken, QString());
    // Gaps are taken between arrivals at the server, with 10 ms of slack for timers: a pause of
    // 100 must show as at least 90.
    const QList<RecordedRequest> r = server.requests();
    QCOMPARE(r.size(), 4);
    // Each failed attempt is followed by the full pause before the next one.
    for (int i = 1; i < r.size(); ++i)
        QVERIFY2(r[i].receivedAtMs - r[i - 1].receivedAtMs >= w.pauseMs - 10,
                 qPrintable(QString("attempt %1 came too soon").arg(i + 1)));
}

void StartupChecksTest::unreachableServiceGivesUpAfterFourAttempts()
{
    catalog::prepareRecord(HttpTestServer::closedBaseUrl());
    baseValues->serviceAccessToken.clear();
    StartupWaits w = quick();
    // Pauses add up to about 80 ms against a bound of 4 × 300 = 1200 ms, so the test fails if each
    // refused attempt sits out its answer wait.
    w.pauseMs = 20;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!fetchServiceTokenAtStartup(w));
    // A refused connection answers at once: four short pauses, no waits.
    QVERIFY(clock.elapsed() < 4 * w.answerWaitMs);
}

void StartupChecksTest::lateAnswerCountsForTheNextCheck()
{
    // The first answer comes after its wait; the second request is never answered, yet
    // the late token satisfies the check after the second wait.
    server.enqueue(ScriptedResponse::json(tokenReply("late")).delayed(450));
    server.enqueue(ScriptedResponse::silent());
    StartupWaits w = quick();
    // Counted from the first request: its wait ends at 300 ms, the pause at 350, the second wait
    // at 650. The answer delayed by 450 falls inside that second wait. Below 300 the first attempt
    // would catch it; past 650 a third request would go out.
    w.answerWaitMs = 300;
    w.pauseMs = 50;
    QVERIFY(fetchServiceTokenAtStartup(w));
    QCOMPARE(baseValues->serviceAccessToken, QString("late"));
    QCOMPARE(server.requestCount(), 2);
    server.releaseWaiting();
}

void StartupChecksTest::endRequestStopsTheStage()
{
    server.setFallback(ScriptedResponse::html(503));
    StartupWaits w = quick();
    w.pauseMs = 2000;
    // The stop is requested from the outset, yet one request is still expected: the fetch makes
    // its first attempt before it gives up. The long pause makes a wrongly taken one break the
    // time bound below.
    w.stopRequested = [] { return true; };
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!fetchServiceTokenAtStartup(w));
    QVERIFY(!checkVersionAtStartup(w));
    QCOMPARE(server.requestCount(), 1); // the first attempt, no pause, no version check
    QVERIFY(clock.elapsed() < w.pauseMs);
}

void StartupChecksTest::sslReport()
{
    captured.clear();
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    logSslSupport();
    // Restored before the checks, because a failing QCOMPARE returns from the function at once and
    // would leave the capturing handler installed.
    qInstallMessageHandler(previous);
    QCOMPARE(captured.size(), 2);
    QVERIFY(captured[0].startsWith("QSslSocket="));
    QVERIFY(captured[0].size() > QString("QSslSocket=").size());
    QVERIFY(captured[1] == "OpenSSL支持情况:true" || captured[1] == "OpenSSL支持情况:false");
}

void StartupChecksTest::versionOffered()
{
    server.enqueue(
        ScriptedResponse::success(QJsonArray{QJsonObject{{"version", "2.1.0"}, {"updateContent", "新"}},
                                             QJsonObject{{"version", "2.0.5"}, {"updateContent", "旧"}}}));
    QVERIFY(checkVersionAtStartup(quick()));
    // The new version is the entry 2.1.0 with a "V" put in front, while the update text joins both
    // entries in list order, each as a version line followed by its content line.
    QCOMPARE(baseValues->newVersion, QString("V2.1.0"));
    QCOMPARE(baseValues->updateContent, QString("V2.1.0\n新\nV2.0.5\n旧\n"));
    QCOMPARE(server.requestCount(), 1);
    QCOMPARE(server.lastRequest().formValue("version"), catalog::versionNo);
}

void StartupChecksTest::noVersionOffered_data()
{
    // The number picks the branch in noVersionOffered, where anything but 0, 1 or 2 falls into the
    // last one; a new row needs its own branch there.
    QTest::addColumn<int>("kind");
    QTest::newRow("empty list") << 0;
    QTest::newRow("refused by the service") << 1;
    QTest::newRow("no answer within the wait") << 2;
    QTest::newRow("not JSON") << 3;
}

void StartupChecksTest::noVersionOffered()
{
    QFETCH(int, kind);
    if (kind == 0)
        server.enqueue(ScriptedResponse::success(QJsonArray()));
    else if (kind == 1)
        server.enqueue(ScriptedResponse::failure("E", "x"));
    else if (kind == 2)
        server.enqueue(ScriptedResponse::silent());
    else
        server.enqueue(ScriptedResponse::html(200, "<html/>"));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!checkVersionAtStartup(quick()));
    QCOMPARE(baseValues->newVersion, QString());
    QCOMPARE(server.requestCount(), 1); // one attempt only
    // The silent row has to sit out the 300 ms answer wait. The bound stays well under the default
    // of 10000, so it also shows that the wait passed in is the one used.
    QVERIFY(clock.elapsed() < 3000);
    server.releaseWaiting();
}

QTEST_GUILESS_MAIN(StartupChecksTest)
#include "tst_startupchecks.moc"
