#include "httptestserver.h"

#include <httplib.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QStringList>
#include <QTcpServer>
#include <QTest>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// ---------------------------------------------------------------------------------------
// ScriptedResponse

ScriptedResponse ScriptedResponse::json(const QByteArray& body, int status)
{
    ScriptedResponse r;
    r.status = status;
    r.body = body;
    return r;
}

ScriptedResponse ScriptedResponse::json(const QJsonObject& object, int status)
{
    return json(QJsonDocument(object).toJson(QJsonDocument::Compact), status);
}

// Wraps the result in the service's envelope. The HTTP status is the same as for failure(), so a
// client has to read "success" to tell them apart.
ScriptedResponse ScriptedResponse::success(const QJsonValue& result)
{
    QJsonObject envelope{{"success", true}, {"errorCode", ""}, {"errorMsg", ""}};
    envelope.insert("result", result);
    return json(envelope);
}

ScriptedResponse ScriptedResponse::failure(const QString& errorCode, const QString& errorMsg,
                                           const QJsonValue& result)
{
    QJsonObject envelope{{"success", false}, {"errorCode", errorCode}, {"errorMsg", errorMsg}};
    envelope.insert("result", result);
    return json(envelope);
}

ScriptedResponse ScriptedResponse::html(int status, const QByteArray& page)
{
    return raw(status, page, "text/html;charset=utf-8");
}

ScriptedResponse ScriptedResponse::raw(int status, const QByteArray& body, const QByteArray& contentType)
{
    ScriptedResponse r;
    r.status = status;
    r.body = body;
    r.contentType = contentType;
    return r;
}

// The request is still recorded; only its answer is withheld until the server stops or releases
// its waiters, and it then ends as a 503.
ScriptedResponse ScriptedResponse::silent()
{
    ScriptedResponse r;
    r.neverAnswer = true;
    return r;
}

// Works on a copy, so a shared response stays undelayed and calls can be chained, as in
// success(x).delayed(200).
ScriptedResponse ScriptedResponse::delayed(int ms) const
{
    ScriptedResponse r = *this;
    r.delayMs = ms;
    return r;
}

// ---------------------------------------------------------------------------------------
// RecordedRequest

bool RecordedRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The first match wins. An absent header and an empty one both come back empty; hasHeader() tells
// them apart.
QByteArray RecordedRequest::header(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return QByteArray();
}

// Keeps order and duplicates as sent: "a=1&&b=x+y&c" gives (a, 1), (b, "x y") and (c, "").
QList<QPair<QString, QString>> RecordedRequest::decodeForm(const QByteArray& encoded)
{
    QList<QPair<QString, QString>> items;
    if (encoded.isEmpty())
        return items;
    auto decode = [](QByteArray part) {
        // Plus signs are turned into spaces before the percent escapes are decoded; the other way
        // round, an escaped plus (%2B) would also end up as a space.
        part.replace('+', ' ');
        return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
    };
    for (const QByteArray& pair : encoded.split('&')) {
        if (pair.isEmpty())
            continue;
        // Splits at the first equals sign only, so "a=b=c" gives the value "b=c".
        const int eq = pair.indexOf('=');
        // A bare key gets an empty but non-null value, unlike the null string valueOf() returns
        // for an absent key.
        if (eq < 0)
            items.append({decode(pair), QString("")});
        else
            items.append({decode(pair.left(eq)), decode(pair.mid(eq + 1))});
    }
    return items;
}

QList<QPair<QString, QString>> RecordedRequest::queryItems() const
{
    return decodeForm(rawQuery);
}

QList<QPair<QString, QString>> RecordedRequest::formItems() const
{
    return decodeForm(body);
}

namespace {
QStringList keysOf(const QList<QPair<QString, QString>>& items)
{
    QStringList keys;
    for (const auto& item : items)
        keys << item.first;
    return keys;
}

// With repeated keys the first value is returned; use the item lists to see the others.
QString valueOf(const QList<QPair<QString, QString>>& items, const QString& key)
{
    for (const auto& item : items)
        if (item.first == key)
            return item.second;
    return QString();
}
} // namespace

QStringList RecordedRequest::queryKeys() const
{
    return keysOf(queryItems());
}
QStringList RecordedRequest::formKeys() const
{
    return keysOf(formItems());
}
bool RecordedRequest::hasQueryItem(const QString& key) const
{
    return queryKeys().contains(key);
}
bool RecordedRequest::hasFormItem(const QString& key) const
{
    return formKeys().contains(key);
}
QString RecordedRequest::queryValue(const QString& key) const
{
    return valueOf(queryItems(), key);
}
QString RecordedRequest::formValue(const QString& key) const
{
    return valueOf(formItems(), key);
}

// Malformed JSON, or a body that is an array, gives an empty object.
QJsonObject RecordedRequest::jsonBody() const
{
    return QJsonDocument::fromJson(body).object();
}

// ---------------------------------------------------------------------------------------
// HttpTestServer

namespace {

// Owns both OpenSSL objects. The free functions accept null, so a half-built pair is released
// correctly when generation fails midway.
struct KeyAndCertificate {
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    QByteArray pem;

    ~KeyAndCertificate()
    {
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
};

// A throw-away self-signed certificate for 127.0.0.1 (EC P-256: quick to make).
bool makeSelfSigned(KeyAndCertificate& out)
{
    out.key = EVP_EC_gen("P-256");
    out.certificate = X509_new();
    if (!out.key || !out.certificate)
        return false;
    // The field counts from zero, so 2 means version 3, the version that allows extensions.
    X509_set_version(out.certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(out.certificate), 1);
    // Valid from a minute ago, so a client whose clock runs slightly behind still accepts it, and
    // for 24 hours from now.
    X509_gmtime_adj(X509_getm_notBefore(out.certificate), -60);
    X509_gmtime_adj(X509_getm_notAfter(out.certificate), 24 * 3600);
    X509_set_pubkey(out.certificate, out.key);
    X509_NAME* name = X509_get_subject_name(out.certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // Issuer and subject are the same name, which together with signing by its own key makes the
    // certificate self-signed.
    X509_set_issuer_name(out.certificate, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, out.certificate, out.certificate, nullptr, nullptr, 0);
    if (X509_EXTENSION* san =
            X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, const_cast<char*>("IP:127.0.0.1"))) {
        // The certificate stores its own copy of the extension, so ours is freed right after.
        X509_add_ext(out.certificate, san, -1);
        X509_EXTENSION_free(san);
    }
    // Signing comes last because the signature covers the fields and extensions set above.
    if (!X509_sign(out.certificate, out.key, EVP_sha256()))
        return false;
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, out.certificate);
    char* data = nullptr;
    // The pointer refers to the BIO's own memory, so the bytes are copied into the array before
    // the BIO is freed.
    const long size = BIO_get_mem_data(bio, &data);
    out.pem = QByteArray(data, int(size));
    BIO_free(bio);
    return true;
}

} // namespace

struct HttpTestServer::Private {
    Scheme scheme = Scheme::Http;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    int listeningSocket = -1;
    QByteArray certificatePem;
    std::chrono::steady_clock::time_point startedAt;

    // Guards the stop flag, the release counter, the handler, routes, queue, fallback and records,
    // which worker threads and the test's thread both use.
    mutable std::mutex mutex;
    std::condition_variable released; // wakes delayed and silent handlers on stop
    bool stopping = false;
    // A counter rather than a flag: each waiter remembers the value it started with, so a release
    // wakes the waits already begun and leaves later ones alone.
    quint64 releases = 0; // bumped by releaseWaiting()
    Handler handler;
    struct Route {
        QByteArray method;
        QByteArray path;
        ScriptedResponse response;
    };
    QList<Route> routes;
    std::deque<ScriptedResponse> queue;
    ScriptedResponse fallback = ScriptedResponse::html();
    QList<RecordedRequest> recorded;

    void serve(const httplib::Request& req, httplib::Response& res);
};

// Runs on a worker thread, possibly several at once, so shared state is touched only under the
// mutex.
void HttpTestServer::Private::serve(const httplib::Request& req, httplib::Response& res)
{
    RecordedRequest r;
    r.method = QByteArray::fromStdString(req.method);
    r.path = QByteArray::fromStdString(req.path);
    r.rawTarget = QByteArray::fromStdString(req.target);
    const int q = r.rawTarget.indexOf('?');
    // The query is kept undecoded, so tests can check the exact escaping the client sent:
    // "/a?x=1+2" leaves "x=1+2".
    r.rawQuery = q < 0 ? QByteArray() : r.rawTarget.mid(q + 1);
    for (const auto& h : req.headers)
        r.headers.append({QByteArray::fromStdString(h.first), QByteArray::fromStdString(h.second)});
    r.body = QByteArray::fromStdString(req.body);
    r.receivedAtMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - startedAt)
            .count();

    ScriptedResponse answer;
    Handler h;
    {
        // Recording and choosing happen under one lock, so when requests arrive together, queued
        // answers are handed out in the order the requests are recorded.
        std::lock_guard<std::mutex> lock(mutex);
        recorded.append(r);
        h = handler;
        bool found = false;
        // A handler takes over completely: routes are not consulted and queued answers stay in the
        // queue.
        if (!h) {
            for (const Route& route : routes) {
                // An empty method matches any verb, and the first matching route wins. Routes can
                // answer repeatedly, while a queued response is used up by one request.
                if ((route.method.isEmpty() || route.method == r.method) && route.path == r.path) {
                    answer = route.response;
                    found = true;
                    break;
                }
            }
            if (!found && !queue.empty()) {
                answer = queue.front();
                queue.pop_front();
                found = true;
            }
            if (!found)
                answer = fallback;
        }
    }
    // Called without the lock, so a handler may use the server's public methods without
    // deadlocking. Several requests can be inside it at the same time.
    if (h)
        answer = h(r);

    if (answer.neverAnswer || answer.delayMs > 0) {
        std::unique_lock<std::mutex> lock(mutex);
        // Read under the lock that the wait releases, so a release can't fall unseen between this
        // line and the sleep.
        const quint64 generation = releases;
        auto woken = [this, generation] { return stopping || releases != generation; };
        if (answer.neverAnswer)
            released.wait(lock, woken);
        else
            released.wait_for(lock, std::chrono::milliseconds(answer.delayMs), woken);
        // True when the wait was cut short by a stop or a release. If the delay simply ran out, it
        // is false and the scripted answer is sent as usual.
        if (woken()) {
            // Nobody is meant to see this: the client has given up or the test is over.
            res.status = 503;
            res.set_header("Connection", "close");
            return;
        }
    }
    res.status = answer.status;
    for (const auto& header : answer.headers)
        res.set_header(header.first.toStdString(), header.second.toStdString());
    res.set_content(answer.body.toStdString(), answer.contentType.toStdString());
}

HttpTestServer::HttpTestServer(Scheme scheme) : d(new Private)
{
    d->scheme = scheme;
}

HttpTestServer::~HttpTestServer()
{
    stop();
}

bool HttpTestServer::start()
{
    if (isRunning())
        return true;
    if (d->scheme == Scheme::Https) {
        KeyAndCertificate kc;
        if (!makeSelfSigned(kc))
            return false;
        d->certificatePem = kc.pem;
        // The server's TLS context holds its own references to the certificate and key, so kc can
        // release its own at the end of this block.
        d->server.reset(new httplib::SSLServer(kc.certificate, kc.key));
    } else {
        d->server.reset(new httplib::Server);
    }
    if (!d->server->is_valid())
        return false;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        // stop() leaves the flag set; without clearing it, a restarted server would cut every
        // delayed answer short with a 503.
        d->stopping = false;
    }
    httplib::Server& s = *d->server;
    Private* p = d.get();
    // A delayed or silent answer occupies its thread for the whole wait, so the pool needs room
    // for many of them beside ordinary requests.
    s.new_task_queue = [] { return new httplib::ThreadPool(32); };
    p->listeningSocket = -1;
    // Setting this callback replaces the library's default, which is therefore called first. The
    // descriptor is kept for the second listen() below.
    s.set_socket_options([p](socket_t sock) {
        httplib::default_socket_options(sock);
        p->listeningSocket = int(sock);
    });
    // One request per connection, so idle keep-alive connections don't hold worker threads.
    s.set_keep_alive_max_count(1);
    s.set_read_timeout(3, 0);
    // 256 MiB, which leaves room for large upload tests.
    s.set_payload_max_length(256u * 1024u * 1024u);
    auto serve = [p](const httplib::Request& req, httplib::Response& res) { p->serve(req, res); };
    s.Get(".*", serve);
    s.Post(".*", serve);
    s.Put(".*", serve);
    s.Patch(".*", serve);
    s.Delete(".*", serve);
    s.Options(".*", serve);
    // The system picks a free port, and binding before the thread starts means port() and
    // baseUrl() are settled when start() returns.
    d->port = s.bind_to_any_port("127.0.0.1");
    if (d->port <= 0) {
        d->server.reset();
        return false;
    }
    // The library listens with a backlog of 5; tests that fire a few dozen requests at once
    // would then wait for SYN retransmits (a second or more). Listening again only raises it.
    if (p->listeningSocket >= 0)
        ::listen(p->listeningSocket, SOMAXCONN);
    // Set before the thread exists, because serve() reads it without the lock to compute
    // receivedAtMs.
    d->startedAt = std::chrono::steady_clock::now();
    d->thread = std::thread([p] { p->server->listen_after_bind(); });
    // listen_after_bind() only marks itself running once its loop has begun.
    QElapsedTimer waited;
    waited.start();
    // Without this wait, isRunning() could still be false right after start(). It gives up after
    // five seconds and reports the state as it is.
    while (!s.is_running() && waited.elapsed() < 5000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return s.is_running();
}

// The order matters: the waiters are woken before the join, because a silent handler would
// otherwise never finish and the join would hang. Calling it again does nothing, and the records
// stay readable afterwards.
void HttpTestServer::stop()
{
    if (!d->server)
        return;
    {
        // Changed under the mutex so that a handler about to sleep either sees the flag or
        // receives the notification.
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stopping = true;
    }
    d->released.notify_all();
    d->server->stop();
    if (d->thread.joinable())
        d->thread.join();
    d->server.reset();
}

bool HttpTestServer::isRunning() const
{
    return d->server && d->server->is_running();
}

quint16 HttpTestServer::port() const
{
    return quint16(d->port);
}

QString HttpTestServer::baseUrl() const
{
    // Ends with a slash, so relative service paths can be appended directly.
    return QString("%1://127.0.0.1:%2/").arg(d->scheme == Scheme::Https ? "https" : "http").arg(d->port);
}

QByteArray HttpTestServer::certificatePem() const
{
    return d->certificatePem;
}

// An empty handler hands control back to the routes, queue and fallback.
void HttpTestServer::setHandler(Handler handler)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->handler = std::move(handler);
}

void HttpTestServer::setRoute(const QByteArray& method, const QByteArray& path,
                              const ScriptedResponse& response)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // The same method and path replace the old answer in place. A route for any method and one for
    // "GET" count as different, and the one added first is matched first.
    for (Private::Route& route : d->routes) {
        if (route.method == method && route.path == path) {
            route.response = response;
            return;
        }
    }
    d->routes.append({method, path, response});
}

// Leaves the handler, queued answers and fallback in place; reset() clears those too.
void HttpTestServer::clearRoutes()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->routes.clear();
}

void HttpTestServer::enqueue(const ScriptedResponse& response)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->queue.push_back(response);
}

int HttpTestServer::queuedCount() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return int(d->queue.size());
}

void HttpTestServer::setFallback(const ScriptedResponse& response)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->fallback = response;
}

// Ends the waits in progress with a 503 while the server keeps running, and requests that start
// waiting later are unaffected.
void HttpTestServer::releaseWaiting()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        ++d->releases;
    }
    d->released.notify_all();
}

void HttpTestServer::reset()
{
    // Called before the lock is taken, because it locks the same non-recursive mutex itself.
    releaseWaiting();
    std::lock_guard<std::mutex> lock(d->mutex);
    d->handler = Handler();
    d->routes.clear();
    d->queue.clear();
    d->fallback = ScriptedResponse::html();
    d->recorded.clear();
}

QList<RecordedRequest> HttpTestServer::requests() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Returns a copy, so the test can go through it while further requests arrive.
    return d->recorded;
}

int HttpTestServer::requestCount() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->recorded.size();
}

RecordedRequest HttpTestServer::lastRequest() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Gives an empty record when nothing has arrived, so check requestCount() where that matters.
    return d->recorded.isEmpty() ? RecordedRequest() : d->recorded.last();
}

void HttpTestServer::clearRequests()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->recorded.clear();
}

// Waits for at least count requests, counted since the last clear, and returns false on time-out.
bool HttpTestServer::waitForRequestCount(int count, int timeoutMs) const
{
    QElapsedTimer waited;
    waited.start();
    while (requestCount() < count) {
        if (waited.elapsed() > timeoutMs)
            return false;
        // Keeps the event loop running between checks; a plain sleep would stall a client living
        // on this thread, and its request would never be sent.
        QTest::qWait(5);
    }
    return true;
}

quint16 HttpTestServer::closedPort()
{
    // Whatever the system hands out is free now; closing it leaves nothing listening.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 1;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

QString HttpTestServer::closedBaseUrl()
{
    return QString("http://127.0.0.1:%1/").arg(closedPort());
}
