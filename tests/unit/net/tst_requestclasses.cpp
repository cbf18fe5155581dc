// Every request class against a real local server: what goes over the wire, and which
// result text each kind of reply produces.

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "basevalues.h"
#include "httphelper.h"
#include "httptestserver.h"
#include "requestcatalog.h"

Q_DECLARE_METATYPE(RequestCase)

namespace {
const int ShortTimeoutMs = 100;
const int LateReplyMs = 300;
const int QuietMs = 150; // how long "nothing more is emitted" is watched

int lateReplies = 0;
QStringList logged;

void watchLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    logged << message;
    if (message.contains(QLatin1String("reply after its time-out was reported, not used")))
        ++lateReplies;
}
const QString TimedOut = QStringLiteral("error:请求超时");
} // namespace

class RequestClassesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void declaresOneResultSignal_data();
    void declaresOneResultSignal();
    void wire_data();
    void wire();
    void results_data();
    void results();

private:
    HttpTestServer server;
};

void RequestClassesTest::initTestCase()
{
    QVERIFY(server.start());
}

void RequestClassesTest::init()
{
    server.reset();
    catalog::prepareRecord(server.baseUrl());
}

void RequestClassesTest::declaresOneResultSignal_data()
{
    QTest::addColumn<RequestCase>("c");
    for (const RequestCase& c : catalog::cases())
        if (!c.name.contains('.'))
            QTest::newRow(qPrintable(c.name)) << c;
}

void RequestClassesTest::declaresOneResultSignal()
{
    QFETCH(RequestCase, c);
    std::unique_ptr<HttpHelper> request(c.create(nullptr));
    QCOMPARE(QString::fromLatin1(request->metaObject()->className()), c.name);
    QVERIFY2(!catalog::resultSignal(request.get()).isEmpty(),
             "a request class declares exactly one signal, with one QString named result");
    QCOMPARE(request->timeoutInterval(), 5000);
}

void RequestClassesTest::wire_data()
{
    QTest::addColumn<RequestCase>("c");
    for (const RequestCase& c : catalog::cases())
        QTest::newRow(qPrintable(c.name)) << c;
}

void RequestClassesTest::wire()
{
    QFETCH(RequestCase, c);
    server.setFallback(ScriptedResponse::raw(200, c.goodReply, "application/json"));
    std::unique_ptr<HttpHelper> request(c.create(nullptr));
    QSignalSpy results(request.get(), catalog::resultSignal(request.get()).constData());
    c.send(request.get());
    QVERIFY(results.wait(3000));
    QCOMPARE(server.requestCount(), 1);

    const RecordedRequest r = server.lastRequest();
    QCOMPARE(r.method, c.method);
    QCOMPARE(r.path, c.path);
    // The decoded query must hold exactly the expected items: a value that escaped its
    // encoding would show up as an extra or a changed item.
    QCOMPARE(r.queryItems(), c.query);
    QCOMPARE(r.header("Accept"), QByteArray("application/json;charset=utf-8;"));
    if (c.method == "POST")
        QCOMPARE(r.header("Content-Type"), c.contentType);
    QCOMPARE(r.hasHeader("Authorization"), !c.authorization.isEmpty());
    QCOMPARE(r.header("Authorization"), c.authorization);
    switch (c.bodyKind) {
    case RequestCase::Body::Empty: QCOMPARE(r.body, QByteArray()); break;
    case RequestCase::Body::Form: QCOMPARE(r.formItems(), c.form); break;
    case RequestCase::Body::Json: QCOMPARE(r.body, c.json); break;
    }
}

void RequestClassesTest::results_data()
{
    QTest::addColumn<RequestCase>("c");
    QTest::addColumn<QString>("scenario");
    // false: the reply gives the class nothing to say, so its time-out speaks instead.
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QString>("expected");
    // The line the outcome writes, exactly once; empty: not looked at.
    QTest::addColumn<QString>("log");

    for (const RequestCase& c : catalog::cases()) {
        if (c.name.contains('.'))
            continue;
        const QByteArray name = c.name.toUtf8();
        const char* n = name.constData();
        // What a refusal with code "E1" and message "failed" gives, and what a reply
        // without "success" (so neither code nor message) gives.
        QString failure = "failed";
        // A refusal without message or code still reads as a refusal, never as "".
        QString emptyFailure = QStringLiteral("操作未成功，请稍后再试");
        if (c.failure == RequestCase::Failure::PrefixedMessage) {
            failure = "error:failed";
            emptyFailure = "error:" + emptyFailure;
        } else if (c.failure == RequestCase::Failure::Code) {
            failure = "E1";
            emptyFailure = QStringLiteral("error:入会认证未通过");
        }
        const QString prefix = c.networkPrefixed ? "error:" : "";

        const QString none;
        QTest::addRow("%s success", n) << c << "success" << true << c.successText << none;
        QTest::addRow("%s success false", n)
            << c << "failure" << true << failure << c.refusalLog + " E1  message: failed";
        QTest::addRow("%s success missing", n) << c << "noSuccessKey" << true << emptyFailure << none;
        QTest::addRow("%s wrong result type", n)
            << c << "wrongType" << !c.wrongTypeText.isNull()
            << (c.wrongTypeText.isNull() ? TimedOut : c.wrongTypeText) << none;
        QTest::addRow("%s 404 page", n) << c << "notFound" << true << prefix + "ContentNotFoundError"
                                        << c.networkLog + " ContentNotFoundError";
        QTest::addRow("%s 500", n) << c << "serverError" << true << prefix + "InternalServerError" << none;
        QTest::addRow("%s 201 without error", n)
            << c << "created" << true << prefix + "NoError" << c.networkLog + " NoError";
        QTest::addRow("%s 200 not JSON", n) << c << "notJson" << !c.notJsonText.isNull()
                                            << (c.notJsonText.isNull() ? TimedOut : c.notJsonText) << none;
        QTest::addRow("%s time-out then late reply", n)
            << c << "late" << true << c.successText << c.timeoutLog + " 请求超时";
        QTest::addRow("%s refused", n) << c << "refused" << true << prefix + "ConnectionRefusedError"
                                       << c.networkLog + " ConnectionRefusedError";
    }
}

void RequestClassesTest::results()
{
    QFETCH(RequestCase, c);
    QFETCH(QString, scenario);
    QFETCH(bool, answers);
    QFETCH(QString, expected);
    QFETCH(QString, log);
    // Checked after every way out of the row below.
    const auto checkLog = qScopeGuard([&log] {
        if (!log.isEmpty())
            QVERIFY2(logged.count(log) == 1, qPrintable(log + "\n--- logged:\n" + logged.join('\n')));
    });

    if (scenario == "success" || scenario == "late")
        server.enqueue(ScriptedResponse::raw(200, c.goodReply, "application/json")
                           .delayed(scenario == "late" ? LateReplyMs : 0));
    else if (scenario == "failure")
        server.enqueue(ScriptedResponse::json(catalog::envelope(false, QJsonObject(), "E1", "failed")));
    else if (scenario == "noSuccessKey")
        server.enqueue(ScriptedResponse::json(QByteArray(R"({"result":{"a":"b"}})")));
    else if (scenario == "wrongType")
        server.enqueue(ScriptedResponse::raw(200, c.wrongTypeReply, "application/json"));
    else if (scenario == "notFound")
        server.enqueue(ScriptedResponse::html(404, R"(<html>{"success":true}</html>)"));
    else if (scenario == "serverError")
        server.enqueue(ScriptedResponse::raw(500, c.goodReply, "application/json"));
    else if (scenario == "created")
        server.enqueue(ScriptedResponse::raw(201, c.goodReply, "application/json"));
    else if (scenario == "notJson")
        server.enqueue(ScriptedResponse::raw(200, "<html>maintenance</html>", "text/html"));
    else if (scenario == "refused")
        catalog::prepareRecord(HttpTestServer::closedBaseUrl());

    lateReplies = 0;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(watchLog);
    const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
    std::unique_ptr<HttpHelper> request(c.create(nullptr));
    if (scenario == "late" || !answers)
        request->setTimeoutInterval(ShortTimeoutMs);
    QSignalSpy results(request.get(), catalog::resultSignal(request.get()).constData());
    c.send(request.get());

    if (scenario == "late") {
        QVERIFY(results.wait(3000));
        QCOMPARE(results.count(), 1);
        QCOMPARE(results.at(0).at(0).toString(), TimedOut);
        // The caller has shown the time-out: the late reply reaches the log, not the caller.
        QVERIFY(QTest::qWaitFor([&] { return lateReplies > 0; }, 5000));
        QCOMPARE(results.count(), 1);
        return;
    }
    if (!answers) {
        // The reply came and went without a result; the caller still hears the time-out,
        // once, instead of waiting for good.
        QVERIFY(server.waitForRequestCount(1));
        QVERIFY(results.wait(3000));
        QCOMPARE(results.at(0).at(0).toString(), expected);
        QVERIFY(!results.wait(QuietMs));
        QCOMPARE(results.count(), 1);
        return;
    }
    QVERIFY(results.count() > 0 || results.wait(3000));
    QCOMPARE(results.count(), 1);
    QCOMPARE(results.at(0).at(0).toString(), expected);
    // The timer was stopped by the reply: no time-out result follows.
    QCOMPARE(request->timeoutInterval(), 5000);
}

QTEST_GUILESS_MAIN(RequestClassesTest)
#include "tst_requestclasses.moc"
