#pragma once

// A real HTTP(S) server on 127.0.0.1 for tests of anything that talks to the platform's
// services. It runs on its own threads (the test's event loop stays free for Qt's network
// code), answers every request from a script and records each request it received.
//
//     HttpTestServer server;                       // or HttpTestServer(HttpTestServer::Scheme::Https)
//     QVERIFY(server.start());                     // 127.0.0.1, a free port
//     baseValues->serviceUrl = server.baseUrl();   // "http://127.0.0.1:<port>/"
//     server.enqueue(ScriptedResponse::success(QJsonArray{}));
//     ... send, wait for the result signal ...
//     const RecordedRequest r = server.lastRequest();
//     QCOMPARE(r.method, QByteArray("POST"));
//     QCOMPARE(r.path, QByteArray("/tencent-meeting/meeting/queryMeeting"));
//     QCOMPARE(r.queryValue("tenant_info"), QString("t1"));
//     QCOMPARE(r.header("Authorization"), QByteArray("gw-token"));
//
// Which answer a request gets, first match wins:
//   1. the handler set with setHandler() (called on a server thread: keep it thread-safe);
//   2. a route set with setRoute() for the request's method and path;
//   3. the next answer in the queue filled by enqueue() (each used once, in order);
//   4. the fallback (setFallback(); by default a 404 with a small HTML page).
//
// Connections are closed after every answer (no keep-alive), so stop() never waits for
// idle connections. Requests that were told never to answer are released by stop(); their
// clients see the connection close without an answer.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

// One scripted answer.
struct ScriptedResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json;charset=utf-8";
    QList<QPair<QByteArray, QByteArray>> headers; // extra response headers
    int delayMs = 0;                              // wait this long before answering
    bool neverAnswer = false;                     // hold the request until the server stops

    // 200 with this body as JSON.
    static ScriptedResponse json(const QByteArray& body, int status = 200);
    static ScriptedResponse json(const QJsonObject& object, int status = 200);
    // 200 with the platform's envelope: {"success":true,"errorCode":"","errorMsg":"","result":…}.
    static ScriptedResponse success(const QJsonValue& result);
    // 200 with {"success":false,"errorCode":code,"errorMsg":message,"result":result}.
    static ScriptedResponse failure(const QString& errorCode, const QString& errorMsg,
                                    const QJsonValue& result = QJsonValue());
    // An HTML page with the given status (404 by default).
    static ScriptedResponse html(int status = 404,
                                 const QByteArray& page = "<html><body>Not Found</body></html>");
    // Any body with any content type.
    static ScriptedResponse raw(int status, const QByteArray& body, const QByteArray& contentType);
    // Never answers (until the server stops).
    static ScriptedResponse silent();
    // The same answer after a delay.
    ScriptedResponse delayed(int ms) const;
};

// One request as the server received it.
struct RecordedRequest {
    QByteArray method;    // "GET", "POST", …
    QByteArray path;      // percent-decoded path without the query, e.g. "/oauth/token"
    QByteArray rawTarget; // the request target as sent, e.g. "/a?x=%2B86"
    QByteArray rawQuery;  // the part of rawTarget after "?", still encoded
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    qint64 receivedAtMs = 0; // milliseconds since the server started

    bool isValid() const { return !method.isEmpty(); }
    bool hasHeader(const QByteArray& name) const;    // case-insensitive
    QByteArray header(const QByteArray& name) const; // first value, empty when absent

    // Standard form decoding ("+" is a space, %XX bytes, UTF-8) of the query or the body.
    QList<QPair<QString, QString>> queryItems() const;
    QList<QPair<QString, QString>> formItems() const;
    QStringList queryKeys() const;
    QStringList formKeys() const;
    bool hasQueryItem(const QString& key) const;
    bool hasFormItem(const QString& key) const;
    QString queryValue(const QString& key) const; // first value, null when absent
    QString formValue(const QString& key) const;
    QJsonObject jsonBody() const; // empty object when the body is none

    static QList<QPair<QString, QString>> decodeForm(const QByteArray& encoded);
};

class HttpTestServer {
public:
    enum class Scheme { Http, Https };
    using Handler = std::function<ScriptedResponse(const RecordedRequest&)>;

    explicit HttpTestServer(Scheme scheme = Scheme::Http);
    ~HttpTestServer(); // stops the server
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // Listens on 127.0.0.1 on a free port. With Https a fresh self-signed certificate for
    // 127.0.0.1 is made first (nobody trusts it). False when it could not listen.
    bool start();
    void stop();
    bool isRunning() const;

    quint16 port() const;
    QString baseUrl() const;           // "http://127.0.0.1:<port>/" or "https://…/"
    QByteArray certificatePem() const; // Https only: the certificate in PEM form

    void setHandler(Handler handler);
    // method empty = any method; path as decoded, with the leading "/".
    void setRoute(const QByteArray& method, const QByteArray& path, const ScriptedResponse& response);
    void clearRoutes();
    void enqueue(const ScriptedResponse& response);
    int queuedCount() const;
    void setFallback(const ScriptedResponse& response);

    // Wakes every request that waits (silent or delayed); they get a 503 at once, which
    // nobody should read any more. Lets one server serve many cases without a restart.
    void releaseWaiting();
    // Back to a fresh server on the same port: no handler, routes, queue or records, the
    // default fallback, and nothing left waiting.
    void reset();

    QList<RecordedRequest> requests() const;
    int requestCount() const;
    RecordedRequest lastRequest() const; // invalid when none arrived
    void clearRequests();
    // Runs the Qt event loop until at least `count` requests have arrived.
    bool waitForRequestCount(int count, int timeoutMs = 5000) const;

    // A port on 127.0.0.1 with nothing listening (connections are refused).
    static quint16 closedPort();
    static QString closedBaseUrl(); // "http://127.0.0.1:<closedPort>/"

private:
    struct Private;
    std::unique_ptr<Private> d;
};
