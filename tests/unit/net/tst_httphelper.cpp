// The request helper itself: sticky headers, the shared time-out, replies in flight,
// deletion, TLS, form encoding, the log, and replies that are plain wrong or unusable.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "basevalues.h"
#include "httphelper.h"
#include "httptestserver.h"
#include "logcapture.h"
#include "logincomverifyhttp.h"
#include "loginhttp.h"
#include "loginwxbindinghttp.h"
#include "loginwxurlhttp.h"
#include "requestcatalog.h"
#include "servicetokenhttp.h"
#include "tmmtgnickchangehttp.h"
#include "tmmtgqueryhttp.h"
#include "tmtokenhttp.h"

// Opens the helper's protected send operations and records what handleReply() receives.
class ProbeHttp : public HttpHelper {
    Q_OBJECT
public:
    using HttpHelper::get;
    using HttpHelper::post;
    using HttpHelper::postJson;

    // Describes one handleReply() call as it looked at that moment. The tests read these entries
    // later, when the reply itself may already be gone.
    struct Call {
        // A QPointer turns null by itself when the reply is deleted, which is how
        // repliesAreDeletedAfterHandling() sees the deletion without touching freed memory.
        QPointer<QNetworkReply> reply;
        // Has to be stored at call time: once the QPointer is null, a deleted reply could no
        // longer be told from a call that came without one.
        bool hadReply = false;
        QByteArray body;
        // The HTTP status if one was received. The tests expect 0 for a refused connection or an
        // oversized answer, and -1 together with a null reply for a time-out.
        int status = 0;
    };
    // Grows in the order in which outcomes arrive, which differs from the order of sending when a
    // later send is answered first.
    QList<Call> calls;

signals:
    // Emitted after the entry is appended, so a test woken by its QSignalSpy finds the matching
    // entry in calls.
    void handled();

protected:
    // Replaces the helper's sorting into success, refusal and failure, so a test sees the raw
    // reply, body and status that every outcome starts from.
    void handleReply(QNetworkReply* reply, QByteArray body, int status) override
    {
        calls.append({reply, reply != nullptr, body, status});
        emit handled();
    }
    // Never reached: handleReply() above takes every reply before the outcomes are sorted.
    void emitResult(const QString&) override {}
    void onSuccess(const QJsonValue&, const QJsonObject&) override {}
};

// Runs request objects against a local scripted server. Most tests script the server, send, and
// wait on a QSignalSpy, which also runs the event loop the network code needs. Timing tests choose
// their delays so that right and wrong behaviour lie clearly apart.
class HttpHelperTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase() once before everything else and init() before each test
    // function, and again before each data row.
    void initTestCase();
    void init();

    void handlerReceivesStatusAndBody();
    void repliesAreDeletedAfterHandling();
    void jsonContentTypeSticks();
    void authorizationSticks();
    void guestTokenAfterUserTokenKeepsAuthorization();
    void twoSendsInFlight();
    // Qt Test pairs the functions by name: the one ending in _data fills the table, then its
    // partner runs once per row. Renaming only one of them breaks the pair.
    void meetingReplyAgreesWithText_data();
    void meetingReplyAgreesWithText();
    void olderReplyStopsTheTimer();
    void newerSendRestartsTheTimer();
    void unusableReplyLeavesTheTimeOut_data();
    void unusableReplyLeavesTheTimeOut();
    void unusableReplyKeepsTheDeadline();
    void lateReplyIsOnlyLogged();
    void sendFromTheResultSlotIsWatched();
    void resultsStillCountAfterConnectionsWereCut();
    void unusableReplyIsLoggedWithoutItsBody();
    void destroyedWithReplyOutstanding();
    void selfSignedTlsIsRefused();
    void formValuesArriveUnchanged_data();
    void formValuesArriveUnchanged();
    void secretsNeverReachTheLog();
    void badReplies_data();
    void badReplies();
    void hugeReply();
    void answerSizeLimit_data();
    void answerSizeLimit();
    void longMessageIsLoggedAsAnExcerpt();

private:
    // One server serves the whole run. Routes, handlers and recorded requests must not leak
    // between tests, hence the reset in init().
    HttpTestServer server;
};

void HttpHelperTest::initTestCase()
{
    // If this fails, Qt Test runs none of the test functions.
    QVERIFY(server.start());
}

void HttpHelperTest::init()
{
    // The record has to be pointed at this server again each time, because
    // selfSignedTlsIsRefused() redirects it to a server of its own that is gone when that test
    // ends.
    server.reset();
    catalog::prepareRecord(server.baseUrl());
}

// Walks one helper through four outcomes: an answer, an HTTP error, a refused connection and a
// time-out. Each send is awaited before the next, so calls[0] to calls[3] match the order of
// sending.
void HttpHelperTest::handlerReceivesStatusAndBody()
{
    ProbeHttp probe;
    QSignalSpy handled(&probe, &ProbeHttp::handled);
    server.setRoute("GET", "/ok", ScriptedResponse::json(QByteArray(R"({"a":1})")));
    server.setRoute("GET", "/missing", ScriptedResponse::html(404, "<html>gone</html>"));
    probe.get(server.baseUrl() + "ok");
    QVERIFY(handled.wait(3000));
    probe.get(server.baseUrl() + "missing");
    QVERIFY(handled.wait(3000));
    probe.get(HttpTestServer::closedBaseUrl() + "x");
    QVERIFY(handled.wait(3000));
    // Shortened only now, so the three sends before it cannot run into a 50 ms time-out on a slow
    // machine.
    probe.setTimeoutInterval(50);
    server.setRoute("GET", "/silent", ScriptedResponse::silent());
    probe.get(server.baseUrl() + "silent");
    QVERIFY(handled.wait(3000));

    QCOMPARE(probe.calls.size(), 4);
    QCOMPARE(probe.calls[0].status, 200);
    QCOMPARE(probe.calls[0].body, QByteArray(R"({"a":1})"));
    QVERIFY(probe.calls[0].hadReply);
    QCOMPARE(probe.calls[1].status, 404);
    QCOMPARE(probe.calls[1].body, QByteArray()); // an error page is never read
    // No HTTP exchange took place, so there is no status, yet a reply object exists and carries
    // the network error. The time-out below differs in both respects.
    QCOMPARE(probe.calls[2].status, 0);
    QVERIFY(probe.calls[2].hadReply);
    QCOMPARE(probe.calls[3].status, -1);
    QVERIFY(!probe.calls[3].hadReply);
    server.releaseWaiting();
}

// Pins the lifetime of a reply: it outlives the handler that receives it, but does not pile up
// until the helper is destroyed.
void HttpHelperTest::repliesAreDeletedAfterHandling()
{
    ProbeHttp probe;
    QSignalSpy handled(&probe, &ProbeHttp::handled);
    server.setFallback(ScriptedResponse::json(QByteArray("{}")));
    probe.get(server.baseUrl() + "a");
    QVERIFY(handled.wait(3000));
    QVERIFY(!probe.calls[0].reply.isNull()); // still alive while handled
    // Polls because a deferred deletion takes place only when the event loop runs again, and
    // QTRY_VERIFY keeps it running between its checks.
    QTRY_VERIFY(probe.calls[0].reply.isNull());
}

// The content type belongs to the helper, not to a single send: postJson() changes it for every
// later send. The third request is again a plain post() and still goes out labelled as JSON, so a
// change that sets headers per send would show here.
void HttpHelperTest::jsonContentTypeSticks()
{
    ProbeHttp probe;
    QSignalSpy handled(&probe, &ProbeHttp::handled);
    server.setFallback(ScriptedResponse::json(QByteArray("{}")));
    probe.post(server.baseUrl() + "form", "a=1");
    QVERIFY(handled.wait(3000));
    probe.postJson(server.baseUrl() + "json", "{}");
    QVERIFY(handled.wait(3000));
    probe.post(server.baseUrl() + "form-again", "a=1");
    QVERIFY(handled.wait(3000));
    const QList<RecordedRequest> r = server.requests();
    QCOMPARE(r.size(), 3);
    QCOMPARE(r[0].header("Content-Type"), QByteArray("application/x-www-form-urlencoded;charset=utf-8;"));
    QCOMPARE(r[1].header("Content-Type"), QByteArray("application/json;charset=utf-8;"));
    QCOMPARE(r[2].header("Content-Type"), QByteArray("application/json;charset=utf-8;"));
    for (const RecordedRequest& each : r)
        QCOMPARE(each.header("Accept"), QByteArray("application/json;charset=utf-8;"));
}

// A token given to one send stays for the following sends, also for those of another kind that
// name no token, until a new token replaces it. Before the first token the header is absent
// altogether, not empty.
void HttpHelperTest::authorizationSticks()
{
    ProbeHttp probe;
    QSignalSpy handled(&probe, &ProbeHttp::handled);
    server.setFallback(ScriptedResponse::json(QByteArray("{}")));
    probe.post(server.baseUrl() + "none", QByteArray());
    QVERIFY(handled.wait(3000));
    // With three arguments the middle one is the token. It holds a space and a plus sign to show
    // that a header value goes out without any form encoding.
    probe.post(server.baseUrl() + "auth", "tok en+1", QByteArray());
    QVERIFY(handled.wait(3000));
    probe.get(server.baseUrl() + "later");
    QVERIFY(handled.wait(3000));
    probe.postJson(server.baseUrl() + "other", "second", "{}");
    QVERIFY(handled.wait(3000));
    const QList<RecordedRequest> r = server.requests();
    QCOMPARE(r.size(), 4);
    QVERIFY(!r[0].hasHeader("Authorization"));
    QCOMPARE(r[1].header("Authorization"), QByteArray("tok en+1")); // no scheme word added
    QCOMPARE(r[2].header("Authorization"), QByteArray("tok en+1"));
    QCOMPARE(r[3].header("Authorization"), QByteArray("second"));
}

// Shows the sticky header at work in a real request class: the guest send follows a user send on
// the same object and still carries the gateway token, while its own service token travels in the
// query.
void HttpHelperTest::guestTokenAfterUserTokenKeepsAuthorization()
{
    server.setFallback(ScriptedResponse::success(QJsonObject()));
    TmTokenHttp request;
    QSignalSpy spy(&request, &TmTokenHttp::sendTmTokenResultSignal);
    request.sendUserToken("t", "", "", "");
    QVERIFY(spy.wait(3000));
    request.sendGuestToken("SN", "1", "n", "", "", "");
    QVERIFY(spy.wait(3000));
    // Index 1 is the guest request; index 0 is the user request that put the token in place.
    QCOMPARE(server.requests().at(1).header("Authorization"), catalog::gatewayToken.toUtf8());
    QCOMPARE(server.requests().at(1).queryValue("access_token"), catalog::serviceToken);
}

// Two sends on one object must both deliver, each with its own answer. The first is held back 300
// ms, so "[2]" arrives before "[1]"; neither send cancels or replaces the other.
void HttpHelperTest::twoSendsInFlight()
{
    server.setRoute("POST", "/tencent-meeting/meeting/queryMeeting",
                    ScriptedResponse::success(QJsonArray{1}));
    server.setHandler([](const RecordedRequest& r) {
        // The first send is answered after the second.
        return r.queryValue("tenant_info") == "first" ? ScriptedResponse::success(QJsonArray{1}).delayed(300)
                                                      : ScriptedResponse::success(QJsonArray{2});
    });
    TmMtgQueryHttp request;
    QSignalSpy spy(&request, &TmMtgQueryHttp::sendTmMtgQueryResultSignal);
    request.send("first");
    request.send("second");
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 5000);
    QCOMPARE(spy.at(0).at(0).toString(), QString("[2]"));
    QCOMPARE(spy.at(1).at(0).toString(), QString("[1]"));
    // Gives a surplus third result time to show up, since the count above is satisfied as soon as
    // two are there.
    QTest::qWait(100);
    QCOMPARE(spy.count(), 2);
}

void HttpHelperTest::meetingReplyAgreesWithText_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("succeeded");
    QTest::newRow("meetings") << QByteArray(
                                     R"({"success":true,"result":[{"meetingCode":"1"},{"meetingCode":"2"}]})")
                              << true;
    // An object where an array belongs still counts as a success. QJsonValue::toArray() gives an
    // empty array for it, so the parsed meetings are empty, and the text must agree with that.
    QTest::newRow("result no array") << QByteArray(R"({"success":true,"result":{"a":1}})") << true;
    QTest::newRow("refusal") << QByteArray(R"({"success":false,"errorCode":"E1","errorMsg":"不行"})")
                             << false;
}

// The home screen takes the parsed array, everyone else the text: both tell the same, and
// the array is there only while a success is delivered.
void HttpHelperTest::meetingReplyAgreesWithText()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, succeeded);
    server.setRoute("POST", "/tencent-meeting/meeting/queryMeeting", ScriptedResponse::json(body));
    TmMtgQueryHttp request;
    // Starts as a null string, which differs from an empty one: null means that no signal has come
    // yet.
    QString text;
    bool delivering = false;
    QJsonArray seen;
    connect(&request, &TmMtgQueryHttp::sendTmMtgQueryResultSignal, this, [&](const QString& result) {
        text = result;
        // Both getters must be read inside the slot, because the array is there only while the
        // signal is being delivered. The checks after the wait confirm that it is gone again.
        delivering = request.deliveringMeetings();
        seen = request.lastMeetings();
    });
    request.send("t");
    QTRY_VERIFY_WITH_TIMEOUT(!text.isNull(), 5000);
    QCOMPARE(delivering, succeeded);
    // On success the text is parsed back and compared with the array; on a refusal the array must
    // stay empty, so no listener can mistake old meetings for new ones.
    if (succeeded)
        QCOMPARE(QJsonDocument::fromJson(text.toUtf8()).array(), seen);
    else
        QVERIFY(seen.isEmpty());
    QVERIFY(!request.deliveringMeetings());
    QVERIFY(request.lastMeetings().isEmpty());

    // Without the text of a success (the home screen's way): the array alone, a failure
    // still with its text.
    request.setTextForSuccess(false);
    // Back to null, so that the wait below cannot end on the text of the first send. The same
    // request object is used again on purpose, to show that the switch works between sends.
    text = QString();
    seen = QJsonArray();
    // Computed from the scripted body because the text no longer carries the meetings. For the row
    // with an object as result this is an empty array.
    const QJsonArray expected = QJsonDocument::fromJson(body).object().value("result").toArray();
    request.send("t");
    QTRY_VERIFY_WITH_TIMEOUT(!text.isNull(), 5000);
    QCOMPARE(delivering, succeeded);
    if (succeeded) {
        // The wait above ended, so the signal did come: it carried a string that is empty but not
        // null. A null string here would leave the wait hanging until it fails.
        QVERIFY(text.isEmpty());
        QCOMPARE(seen, expected);
    } else {
        QVERIFY(!text.isEmpty());
    }
}

void HttpHelperTest::olderReplyStopsTheTimer()
{
    // The time-out watches only the newer send, and not even that once the older reply
    // has arrived: the newer, slow one then never times out.
    server.setHandler([](const RecordedRequest& r) {
        // 50 ms lies well within the 400 ms interval and 700 ms well beyond it. If the timer still
        // ran after the fast reply, a call with status -1 would come at about 400 ms, ahead of the
        // slow reply, and calls[1] would hold it.
        return r.path == "/fast" ? ScriptedResponse::json(QByteArray("{}")).delayed(50)
                                 : ScriptedResponse::json(QByteArray("{}")).delayed(700);
    });
    ProbeHttp probe;
    probe.setTimeoutInterval(400);
    QSignalSpy handled(&probe, &ProbeHttp::handled);
    probe.get(server.baseUrl() + "fast");
    probe.get(server.baseUrl() + "slow");
    QTRY_COMPARE_WITH_TIMEOUT(handled.count(), 2, 5000);
    QCOMPARE(probe.calls[0].status, 200);
    QCOMPARE(probe.calls[1].status, 200); // no -1 in between
}

// Both sends stay unanswered. The first would time out at about 300 ms, but the second goes out at
// about 200 ms and moves the shared deadline to about 500 ms.
void HttpHelperTest::newerSendRestartsTheTimer()
{
    server.setFallback(ScriptedResponse::silent());
    ProbeHttp probe;
    probe.setTimeoutInterval(300);
    QSignalSpy handled(&probe, &ProbeHttp::handled);
    QElapsedTimer clock;
    clock.start();
    probe.get(server.baseUrl() + "a");
    QTest::qWait(200);
    probe.get(server.baseUrl() + "b");
    QVERIFY(handled.wait(3000));
    // Unrestarted it would fire at about 300 ms; restarted at about 500 (timers may be a
    // few per cent early, hence the margin).
    QVERIFY2(clock.elapsed() >= 420, "the second send restarted the shared timer");
    QCOMPARE(probe.calls[0].status, -1);
    // Longer than one 300 ms interval, so a second timer belonging to either send would have fired
    // by the end of this wait.
    QTest::qWait(400);
    QCOMPARE(handled.count(), 1); // one timer, one time-out
    server.releaseWaiting();
}

// Replies scripted by company code: "junk<ms>" a maintenance page after ms, "good<ms>" a
// usable answer ("3") after ms, "silent" none at all.
static ScriptedResponse scriptedByCode(const RecordedRequest& r)
{
    const QString code = r.formValue("companyCode");
    if (code == "silent")
        return ScriptedResponse::silent();
    // The digits start after the four letters of "junk" or "good": "junk1400" gives 1400 and
    // "good0" gives 0. toInt() also gives 0 when no number follows.
    const int delay = code.mid(4).toInt();
    if (code.startsWith("junk"))
        return ScriptedResponse::raw(200, "<html>维护中</html>", "text/html").delayed(delay);
    // The caller does not receive the flag itself: the tests expect the text "3" for an ipoFlag of
    // "8".
    return ScriptedResponse::success(QJsonObject{{"ipoFlag", "8"}}).delayed(delay);
}

void HttpHelperTest::unusableReplyLeavesTheTimeOut_data()
{
    // A reply that gives no result counts as no reply: whatever the shared timer would have
    // done without it, it still does.
    QTest::addColumn<QStringList>("sends");
    // How long the test listens once all requests have reached the server. It must outlast the 300
    // ms time-out and the slowest reply by a good margin, or a surplus result would go unnoticed.
    QTest::addColumn<int>("settleMs");
    QTest::addColumn<QStringList>("results");
    const QString timedOut = "error:请求超时";
    QTest::newRow("one send") << QStringList{"junk0"} << 700 << QStringList{timedOut};
    // The time-out comes at 300 ms and the page at 600 ms. Listening until 1400 ms leaves more
    // than two further intervals in which a wrongly restarted timer would fire.
    QTest::newRow("after the time-out: nothing, and no second time-out")
        << QStringList{"junk600"} << 1400 << QStringList{timedOut};
    // Two sends but a single result: they share one timer, and the unusable first reply does not
    // stop it.
    QTest::newRow("older unusable, newer silent")
        << QStringList{"junk0", "silent"} << 700 << QStringList{timedOut};
    // The unusable reply leaves the timer running, the usable one at 150 ms stops it before 300
    // ms, and so no time-out follows the "3".
    QTest::newRow("older unusable, newer usable")
        << QStringList{"junk0", "good150"} << 800 << QStringList{"3"};
    // The first answer has stopped the timer, and the unusable second one must not start it again.
    // The second send therefore ends without any result.
    QTest::newRow("newer unusable after the older one stopped the timer")
        << QStringList{"good0", "junk150"} << 800 << QStringList{"3"};
}

void HttpHelperTest::unusableReplyLeavesTheTimeOut()
{
    QFETCH(QStringList, sends);
    QFETCH(int, settleMs);
    QFETCH(QStringList, results);
    server.setHandler(scriptedByCode);
    {
        // The inner scope destroys the request before releaseWaiting(), so nothing that call sets
        // off can reach it.
        LoginComVerifyHttp request;
        request.setTimeoutInterval(300);
        QStringList texts;
        connect(&request, &LoginComVerifyHttp::sendComVerifyResultSignal, this,
                [&texts](const QString& result) { texts << result; });
        for (const QString& code : sends)
            request.sendComVerify(code);
        QVERIFY(server.waitForRequestCount(sends.size()));
        QTest::qWait(settleMs);
        // Compares the whole list, so a missing, surplus or misplaced result fails alike.
        QCOMPARE(texts, results);
    }
    server.releaseWaiting();
}

void HttpHelperTest::unusableReplyKeepsTheDeadline()
{
    // The time-out comes when it would have come without the reply, not a full interval
    // after it.
    server.setHandler(scriptedByCode);
    LoginComVerifyHttp request;
    // Wide margins: the wrong behaviour would answer 1400 ms later than the right one, so a
    // loaded machine cannot blur the two (a coarse timer may also fire up to 5 % early).
    request.setTimeoutInterval(2000);
    QSignalSpy spy(&request, &LoginComVerifyHttp::sendComVerifyResultSignal);
    QElapsedTimer clock;
    clock.start();
    // The page comes at 1400 ms of a 2000 ms interval. A kept deadline answers at about 2000 ms, a
    // restarted one at about 3400 ms; the accepted window of 1700 to 3100 ms leaves 300 ms on
    // either side.
    request.sendComVerify("junk1400");
    QVERIFY(spy.wait(6000));
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(spy.at(0).at(0).toString(), QString("error:请求超时"));
    QVERIFY2(elapsed >= 1700 && elapsed < 3100, qPrintable(QString::number(elapsed)));
}

void HttpHelperTest::lateReplyIsOnlyLogged()
{
    // The caller has shown the time-out; the answer that comes afterwards must neither
    // reach it nor stop the time-out of the send it made since.
    server.setHandler(scriptedByCode);
    LogCapture logged;
    {
        LoginComVerifyHttp request;
        request.setTimeoutInterval(300);
        QStringList texts;
        connect(&request, &LoginComVerifyHttp::sendComVerifyResultSignal, this,
                [&texts](const QString& result) { texts << result; });
        // The answer is due at 700 ms but the interval is 300 ms, so the time-out is reported
        // first and the good answer becomes a late one.
        request.sendComVerify("good700");
        QTRY_COMPARE_WITH_TIMEOUT(texts, QStringList{"error:请求超时"}, 3000);
        // Sent at about 300 ms, the next request times out at about 1100 ms, some 400 ms after the
        // late answer. If that answer stopped the timer, the second text would never come; if it
        // were delivered, a "3" would stand in the list.
        request.setTimeoutInterval(800);
        request.sendComVerify("silent"); // its time-out is due after the late answer
        QTRY_COMPARE_WITH_TIMEOUT(texts.size(), 2, 5000);
        QCOMPARE(texts, (QStringList{"error:请求超时", "error:请求超时"}));
        // Matches the line only up to the status, so the details logged after it may change
        // without breaking this test.
        QVERIFY(logged.text().contains("reply after its time-out was reported, not used (status 200"));
    }
    logged.stop();
    server.releaseWaiting();
}

void HttpHelperTest::sendFromTheResultSlotIsWatched()
{
    // A caller that sends again from its result slot gets that send's time-out.
    server.setHandler(scriptedByCode);
    {
        LoginComVerifyHttp request;
        request.setTimeoutInterval(200);
        QStringList texts;
        // The slot runs while the first reply is still being handled. If the helper stopped its
        // timer only after emitting the result, it would also stop the one just started for this
        // nested send, and the second text would never arrive.
        connect(&request, &LoginComVerifyHttp::sendComVerifyResultSignal, this, [&](const QString& result) {
            texts << result;
            // Only the first result sends again; otherwise each time-out would start another send
            // and the list would keep growing.
            if (texts.size() == 1)
                request.sendComVerify("silent");
        });
        request.sendComVerify("good0");
        QTRY_COMPARE(texts, (QStringList{"3", "error:请求超时"}));
    }
    server.releaseWaiting();
}

void HttpHelperTest::resultsStillCountAfterConnectionsWereCut()
{
    // A caller that drops every connection of its request and connects anew must not get
    // a time-out after each good answer.
    server.setHandler(scriptedByCode);
    LoginComVerifyHttp request;
    request.setTimeoutInterval(200);
    {
        QSignalSpy first(&request, &LoginComVerifyHttp::sendComVerifyResultSignal);
        request.sendComVerify("good0");
        QVERIFY(first.wait(3000));
    }
    // Without arguments this drops every connection from the request's signals, including any the
    // helper might have made to itself. Telling whether a result was delivered must therefore not
    // depend on such a connection.
    request.disconnect();
    QSignalSpy spy(&request, &LoginComVerifyHttp::sendComVerifyResultSignal);
    request.sendComVerify("good0");
    QVERIFY(spy.wait(3000));
    // Twice the 200 ms interval: if the answer had not been counted as a result, the timer would
    // still be running and its time-out would arrive within this wait.
    QVERIFY(!spy.wait(400));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QString("3"));
}

// Covers both ways a 200 reply can be unusable: a page that is no JSON, and valid JSON whose
// result has the wrong type. The log may describe such a reply by status, size and type, but must
// not quote it.
void HttpHelperTest::unusableReplyIsLoggedWithoutItsBody()
{
    const QByteArray page = "<html>gateway_access_token=gw-0123456789-SECRET</html>";
    const QByteArray wrongShape = R"({"success":true,"result":["tok-0123456789-SECRET"]})";
    server.setRoute("POST", "/capital-cloud-api/application/portCloudApplication",
                    ScriptedResponse::raw(200, page, "text/html"));
    server.setRoute("POST", "/capital-idm/api/user/loginByType",
                    ScriptedResponse::raw(200, wrongShape, "application/json"));
    LogCapture logged;
    {
        LoginComVerifyHttp check;
        // Neither reply gives a result, so the single signal awaited from each request is its
        // time-out; the short interval keeps the test quick.
        check.setTimeoutInterval(100);
        QSignalSpy checked(&check, &LoginComVerifyHttp::sendComVerifyResultSignal);
        check.sendComVerify("600001");
        LoginHttp login;
        login.setTimeoutInterval(100);
        QSignalSpy signedIn(&login, &LoginHttp::sendLoginResultSignal);
        login.sendAccountLogin("600001", "zhangsan", "pw", 1);
        QTRY_VERIFY(checked.count() == 1 && signedIn.count() == 1);
    }
    logged.stop();

    const QStringList lines = logged.lines().filter("reply without a usable result");
    const QString all = logged.text();
    QCOMPARE(lines.size(), 2);
    // Exactly one line per class. The size is that of the body in bytes, so it is taken from the
    // scripted body and not written out as a number.
    QVERIFY2(
        lines.filter(
                 QString(
                     "LoginComVerifyHttp: reply without a usable result (status 200, %1 bytes, text/html)")
                     .arg(page.size()))
                .size() == 1,
        qPrintable(all));
    QVERIFY2(
        lines.filter(
                 QString("LoginHttp: reply without a usable result (status 200, %1 bytes, application/json)")
                     .arg(wrongShape.size()))
                .size() == 1,
        qPrintable(all));
    // Both bodies contain this marker, and the whole log is searched, not only the two lines
    // picked out above.
    QVERIFY2(!all.contains("SECRET"), qPrintable(all));
}

void HttpHelperTest::destroyedWithReplyOutstanding()
{
    // The delay keeps the reply outstanding at the moment the request is deleted.
    server.setFallback(ScriptedResponse::success(QJsonArray()).delayed(150));
    int results = 0;
    {
        auto* request = new TmMtgQueryHttp;
        connect(request, &TmMtgQueryHttp::sendTmMtgQueryResultSignal, this, [&results] { ++results; });
        request->send("t");
        QVERIFY(server.waitForRequestCount(1));
        delete request;
    }
    {
        // Deleted from inside an event, while the manager is busy.
        auto* request = new TmMtgQueryHttp(this);
        // Unlike above, the server is not waited for, so the deletion may strike before the
        // request has left at all. It takes effect in the qWait() below, when the event loop runs.
        request->send("t");
        request->deleteLater();
    }
    // Outlasts the 150 ms delay, so an answer to a deleted request has time to arrive and do harm
    // if anything still listened for it.
    QTest::qWait(400);
    QCOMPARE(results, 0);
}

void HttpHelperTest::selfSignedTlsIsRefused()
{
    HttpTestServer tls(HttpTestServer::Scheme::Https);
    QVERIFY(tls.start());
    QVERIFY(!tls.certificatePem().isEmpty());
    // Would be a full success if the certificate were accepted, and sdkId would then become "x".
    // The check on the record after the loop relies on that.
    tls.setFallback(ScriptedResponse::success(QJsonObject{{"sdkId", "x"}}));
    catalog::prepareRecord(tls.baseUrl());

    for (const QString name : {"TmSDKInfoHttp", "LoginComVerifyHttp"}) {
        const RequestCase& c = catalog::find(name);
        std::unique_ptr<HttpHelper> request(c.create(nullptr));
        // The request is known only by its base class here, so the spy takes the signal by its
        // text form instead of by a member pointer.
        QSignalSpy spy(request.get(), catalog::resultSignal(request.get()).constData());
        c.send(request.get());
        QVERIFY(spy.wait(5000));
        const QString text = spy.at(0).at(0).toString();
        const QString expected =
            c.networkPrefixed ? "error:SslHandshakeFailedError" : "SslHandshakeFailedError";
        QCOMPARE(text, expected);
    }
    QCOMPARE(baseValues->sdkId, QString());
    QCOMPARE(tls.requestCount(), 0); // nothing reached the server, in the clear or not
}

// Each value would be changed or cut if it were escaped too little, too much or twice.
void HttpHelperTest::formValuesArriveUnchanged_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("ampersand") << "a&b";
    QTest::newRow("equals") << "a=b";
    // An unescaped plus sign is read as a space in form data.
    QTest::newRow("plus") << "a+b";
    QTest::newRow("percent") << "100%";
    // Looks encoded already. Its percent signs must be escaped once more, as %252B%2526, or the
    // receiver would decode the value to "+&".
    QTest::newRow("an escape lookalike") << "%2B%26";
    QTest::newRow("space") << "a b";
    QTest::newRow("Chinese") << "中文名字";
    QTest::newRow("everything") << "p&w=+%中 #?/\\\"'\n";
    // Left unescaped, this would split at each "&" and arrive as three fields, two of them with
    // names the request uses itself.
    QTest::newRow("parameter injection") << "x&userName=admin&tenant_info=other";
    QTest::newRow("emoji") << QString::fromUtf8("😀");
    // The field must be sent even without a value; leaving it out would make the compared lists
    // differ in length.
    QTest::newRow("empty") << "";
}

void HttpHelperTest::formValuesArriveUnchanged()
{
    QFETCH(QString, value);
    server.setFallback(ScriptedResponse::success(true));
    TmMtgNickChangeHttp request;
    QSignalSpy spy(&request, &TmMtgNickChangeHttp::sendTmMtgNickChangeResultSignal);
    // The same value goes out twice, as tenant_info in the query and as userName in the form, so
    // one row tests the escaping in both places.
    request.send(value, value);
    QVERIFY(spy.wait(3000));
    const RecordedRequest r = server.lastRequest();
    // The complete list is compared rather than a single field looked up, so an extra item made
    // from part of the value is noticed too.
    QCOMPARE(r.queryItems(), (Items{{"tenant_info", value}}));
    QCOMPARE(r.formItems(), (Items{{"userName", value}}));
}

void HttpHelperTest::secretsNeverReachTheLog()
{
    const QString secretUuid = "uuid-0123456789-SECRET";
    const QString secretToken = "gw-access-0123456789-SECRET";
    // Replaces the catalogue's value with a long, unmistakable one, so that finding it in the log
    // can be no coincidence. It must be set before the token request is sent.
    baseValues->clientSecret = "client-secret-0123456789-SECRET";
    LogCapture logged;

    // Payloads that are logged carry the uuid and a token.
    server.setRoute(
        "POST", "/capital-idm/api/user/getWeixinLoginUrl",
        ScriptedResponse::success(QJsonObject{{"weixinLoginUrl", "http://qr"}, {"uuid", secretUuid}}));
    server.setRoute(
        "POST", "/capital-idm/api/user/getBindingStatus",
        ScriptedResponse::success(QJsonObject{{"bindingStatus", "1"},
                                              {"uuid", secretUuid},
                                              {"user", QJsonObject{{"gateway_access_token", secretToken}}}}));
    // The token request's URL carries the client secret: its failures must not show it.
    server.setRoute("POST", "/oauth/token", ScriptedResponse::html(500));
    {
        LoginWxUrlHttp url;
        QSignalSpy s1(&url, &LoginWxUrlHttp::sendLoginWxUrlResultSignal);
        url.sendWxLoginUrl();
        QVERIFY(s1.wait(3000));
        LoginWxBindingHttp binding;
        QSignalSpy s2(&binding, &LoginWxBindingHttp::sendLoginWxBindingResultSignal);
        binding.sendBindingStatus(secretUuid);
        QVERIFY(s2.wait(3000));
        QCOMPARE(s2.at(0).at(0).toString(), QString("1"));
        ServiceTokenHttp token;
        QSignalSpy s3(&token, &ServiceTokenHttp::sendServiceTokenResultSignal);
        token.sendServiceToken();
        QVERIFY(s3.wait(3000));
        QCOMPARE(s3.at(0).at(0).toString(), QString("InternalServerError"));
        // The second attempt on the same object ends in a time-out, because that outcome has a log
        // line of its own which must not show the request's URL either.
        token.setTimeoutInterval(50);
        server.setRoute("POST", "/oauth/token", ScriptedResponse::silent());
        token.sendServiceToken();
        QVERIFY(s3.wait(3000));
    }
    logged.stop();
    server.releaseWaiting();

    const QString all = logged.text();
    QVERIFY2(all.contains("service token fail! error message = InternalServerError"), qPrintable(all));
    QVERIFY2(all.contains("service token error: 请求超时"), qPrintable(all));
    // The search for secrets below would also pass on an empty log; this proves that the payload
    // that held the uuid was really written.
    QVERIFY2(all.contains("http://qr"), qPrintable(all)); // the payload is logged …
    for (const QString& secret :
         {secretUuid, secretToken, baseValues->clientSecret, catalog::serviceToken, catalog::gatewayToken})
        QVERIFY2(!all.contains(secret), qPrintable(all)); // … its secrets are not
}

void HttpHelperTest::badReplies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::newRow("empty") << QByteArray() << QByteArray("application/json");
    QTest::newRow("null") << QByteArray("null") << QByteArray("application/json");
    QTest::newRow("top-level array") << QByteArray(R"([{"success":true}])") << QByteArray("application/json");
    QTest::newRow("truncated") << QByteArray(R"({"success":true,"result":{"a":)")
                               << QByteArray("application/json");
    // The length is given because the first byte is zero: taken as a plain C string, the body
    // would be empty.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe{\x01", 5) << QByteArray("application/octet-stream");
    // Far deeper than QJsonDocument accepts, so parsing must end in an error and not in an
    // exhausted stack.
    QTest::newRow("nested far too deep") << QByteArray(200000, '[') << QByteArray("application/json");
    // Builds 500 nested objects around the number 1 and closes each of them, 501 levels with the
    // outer object. Unlike the row before, this parses, so the classes have to cope with the
    // result itself.
    QByteArray deep = R"({"success":true,"result":)";
    for (int i = 0; i < 500; ++i)
        deep += R"({"a":)";
    deep += "1";
    deep += QByteArray(500, '}');
    deep += "}";
    QTest::newRow("deep but valid result") << deep << QByteArray("application/json");
    QTest::newRow("success as text") << QByteArray(R"({"success":"true","result":true})")
                                     << QByteArray("application/json");
    // The body is pieced together from adjacent raw strings. It gives fields read by different
    // request classes a type they do not expect, so one body serves them all.
    QTest::newRow("wrong types everywhere")
        << QByteArray(R"({"success":true,"errorCode":[],"errorMsg":{},"access_token":[1],"expires_in":{},)"
                      R"("result":{"ipoFlag":[8],"meetingInfoList":{"a":1},"bindingStatus":2,"uuid":{},)"
                      R"("weixinLoginUrl":[],"sdkId":1,"loginStatus":"x","personName":null,)"
                      R"("bindCompanyInfo":[1,2],"meetingId":true,"joinUrl":0.5}})")
        << QByteArray("application/json");
    // A valid double far outside the range of any integer type, for code that turns a number into
    // one.
    QTest::newRow("result a huge number")
        << QByteArray(R"({"success":true,"result":1e308})") << QByteArray("application/json");
    QTest::newRow("failure with types wrong")
        << QByteArray(R"({"success":false,"errorCode":403,"errorMsg":["x"],"result":"x"})")
        << QByteArray("application/json");
}

void HttpHelperTest::badReplies()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    server.setFallback(ScriptedResponse::raw(200, body, contentType));
    // Every class at once; each must stay calm and give exactly one result: its own, or
    // the time-out when it can make nothing of the reply.
    std::vector<std::unique_ptr<HttpHelper>> requests;
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const RequestCase& c : catalog::cases()) {
        requests.emplace_back(c.create(nullptr));
        // Applies to each request separately: one that can use the reply answers at once, the
        // others report their time-out after 300 ms.
        requests.back()->setTimeoutInterval(300);
        spies.emplace_back(
            new QSignalSpy(requests.back().get(), catalog::resultSignal(requests.back().get()).constData()));
        c.send(requests.back().get());
    }
    QVERIFY(server.waitForRequestCount(int(requests.size())));
    for (const auto& spy : spies)
        QTRY_COMPARE(spy->count(), 1);
    // Longer than the 300 ms interval, so a time-out that wrongly follows a first result would
    // raise the count to 2 before the second check.
    QTest::qWait(350);
    for (const auto& spy : spies)
        QCOMPARE(spy->count(), 1);
}

void HttpHelperTest::hugeReply()
{
    // The subject takes 300 bytes in UTF-8, so a compact entry has about 340 bytes and the whole
    // answer about 13.6 million. It has to fit within the size limit for this request.
    QJsonArray meetings;
    for (int i = 0; i < 40000; ++i)
        meetings.append(QJsonObject{{"meetingCode", QString::number(100000000 + i)},
                                    {"subject", QString(100, QChar(0x4f1a))}});
    server.setFallback(ScriptedResponse::success(meetings));
    TmMtgQueryHttp request;
    QSignalSpy spy(&request, &TmMtgQueryHttp::sendTmMtgQueryResultSignal);
    request.send("t");
    QVERIFY(spy.wait(20000));
    // Counts the meetings in the delivered text, so a list cut short on its way through parsing
    // and writing would be found.
    QCOMPARE(QJsonDocument::fromJson(spy.at(0).at(0).toString().toUtf8()).array().size(), 40000);
}

void HttpHelperTest::answerSizeLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("delivered");
    // Taken from the helper, so the rows at the boundary follow a changed limit. The 20 MiB row is
    // fixed: a limit raised to that size or more would contradict it.
    const int limit = int(ProbeHttp::DefaultMaxAnswerBytes);
    QTest::newRow("small") << 100 << true;
    // The limit is inclusive: an answer of exactly this size is delivered, and one more byte is
    // refused.
    QTest::newRow("exactly the limit") << limit << true;
    QTest::newRow("one byte over") << limit + 1 << false;
    QTest::newRow("20 MiB") << 20 * 1024 * 1024 << false;
}

void HttpHelperTest::answerSizeLimit()
{
    QFETCH(int, size);
    QFETCH(bool, delivered);
    server.setRoute("GET", "/big", ScriptedResponse::raw(200, QByteArray(size, 'x'), "application/json"));
    LogCapture logged;
    ProbeHttp probe;
    QSignalSpy handled(&probe, &ProbeHttp::handled);
    probe.get(server.baseUrl() + "big");
    // Kept in a variable so that the log capture is stopped first; a failing QVERIFY leaves the
    // function at once.
    const bool got = handled.wait(10000);
    logged.stop();
    QVERIFY(got);
    QCOMPARE(probe.calls.size(), 1);
    // A refused answer looks to the handler like a failed connection: status 0 and no body,
    // although the server answered 200.
    QCOMPARE(probe.calls[0].status, delivered ? 200 : 0);
    QCOMPARE(probe.calls[0].body.size(), delivered ? size : 0);
    QCOMPARE(logged.lines().filter("refused unread").size(), delivered ? 0 : 1);
}

void HttpHelperTest::longMessageIsLoggedAsAnExcerpt()
{
    // Within the size limit, yet far longer than a log line should be.
    const QString message(300000, QChar(0x9519));
    server.setFallback(ScriptedResponse::failure("1001", message));
    LogCapture logged;
    LoginHttp login;
    QSignalSpy signedIn(&login, &LoginHttp::sendLoginResultSignal);
    login.sendAccountLogin("600001", "zhangsan", "pw", 1);
    const bool got = signedIn.wait(10000);
    logged.stop();
    QVERIFY(got);
    QVERIFY(!logged.lines().isEmpty());
    // Without this check, a log that dropped the message entirely would pass the length test.
    QVERIFY2(logged.text().contains(QChar(0x9519)), "the message's start is logged");
    for (const QString& line : logged.lines())
        QVERIFY2(line.size() < 4096, qPrintable(QString::number(line.size())));
}

// Creates a QCoreApplication, which is enough because nothing here needs a window. The .moc file
// has to be included below since both Q_OBJECT classes are declared in this source file and not in
// a header.
QTEST_GUILESS_MAIN(HttpHelperTest)
#include "tst_httphelper.moc"
