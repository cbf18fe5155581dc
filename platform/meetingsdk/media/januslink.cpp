/*
 * Holds one Janus session over one WebSocket. open() connects; the connected slot asks for a
 * session, and the id in the reply starts the keepalive and emits ready(). send() stamps each
 * request with a transaction and files its callback in pending_, where onText() finds it when the
 * answer comes; other messages that name a sender go out as handleEvent(). close() or a lost
 * socket sets closed_, after which send() lets only detach and destroy through.
 */
#include "januslink.h"

#include "stageclock.h"

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QWebSocket>

namespace {
// Janus drops a session after 30 s of silence.
constexpr int keepaliveMs = 20000;
} // namespace

JanusLink::JanusLink(QObject* parent) : QObject(parent)
{
    // Started in the reply to "create", because a keepalive needs a session id.
    keepalive_.setInterval(keepaliveMs);
    connect(&keepalive_, &QTimer::timeout, this, [this] {
        if (sessionId_)
            send(QJsonObject{{"janus", "keepalive"}});
    });
}

// Does nothing when the session has already closed the link. No handles are passed: destroying the
// Janus session ends them too.
JanusLink::~JanusLink()
{
    close({});
}

// {"error": {"code": 403, "reason": "Forbidden"}} gives "403 Forbidden"; a message without an
// error object gives "0 ".
QString JanusLink::errorText(const QJsonObject& msg)
{
    const QJsonObject err = msg.value("error").toObject();
    return QString("%1 %2").arg(err.value("code").toInt()).arg(err.value("reason").toString());
}

// One link serves one session: closed_ is never set back, so a link that was closed or lost cannot
// be opened again.
void JanusLink::open(const QString& url, const QString& token, std::shared_ptr<StageClock> stages)
{
    token_ = token;
    stages_ = std::move(stages);
    socket_ = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // Signals are taken one event-loop turn later: a slot may delete the session, and the
    // socket must not be deleted inside its own signal.
    connect(
        socket_, &QWebSocket::connected, this,
        [this] {
            // Never cleared, so that onDisconnected() can still tell a server that went away from
            // one that was never reached.
            socketOpen_ = true;
            if (stages_)
                stages_->mark("websocket open");
            // sessionId_ is still 0 here, so send() leaves session_id out of this request.
            send(QJsonObject{{"janus", "create"}}, [this](const QJsonObject& reply) {
                if (isError(reply)) {
                    emit lost(true, true, "create session: " + errorText(reply));
                    return;
                }
                // Read through QVariant because toInt() yields 0 for an id that does not fit in 32
                // bits.
                sessionId_ = reply.value("data").toObject().value("id").toVariant().toLongLong();
                keepalive_.start();
                emit ready();
            });
        },
        Qt::QueuedConnection);
    connect(socket_, &QWebSocket::textMessageReceived, this, &JanusLink::onText, Qt::QueuedConnection);
    connect(socket_, &QWebSocket::disconnected, this, &JanusLink::onDisconnected, Qt::QueuedConnection);
    // A refused or malformed address may end in an error without a disconnection.
    connect(
        socket_, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
        [this] {
            // Once the socket has been open, the disconnected signal reports the loss; before
            // that, whichever of the two comes first does, and closed_ silences the other.
            if (!socketOpen_)
                onDisconnected();
        },
        Qt::QueuedConnection);
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Sec-WebSocket-Protocol", "janus-protocol");
    socket_->open(request);
}

void JanusLink::onDisconnected()
{
    if (closed_)
        return;
    const QString detail = socket_ ? socket_->errorString() : QString();
    closed_ = true;
    keepalive_.stop();
    emit lost(socketOpen_, false, detail.isEmpty() ? QString("socket closed") : detail);
}

void JanusLink::close(const QList<qint64>& handles)
{
    // After a loss there is nobody left to tell. The socket is a child of this object and is freed
    // with it.
    if (closed_ || !socket_) {
        closed_ = true;
        return;
    }
    // Set before the farewell requests below; send() makes an exception for them.
    closed_ = true;
    keepalive_.stop();
    if (sessionId_ && socket_->state() == QAbstractSocket::ConnectedState) {
        for (qint64 h : handles)
            detach(h);
        send(QJsonObject{{"janus", "destroy"}});
        socket_->flush();
    }
    // The callbacks go unanswered from here on, so neither done nor fail of an attach still under
    // way will run.
    pending_.clear();
    socket_->disconnect(this);
    socket_->close();
    socket_->deleteLater();
    socket_ = nullptr;
    sessionId_ = 0;
}

void JanusLink::send(QJsonObject msg, Reply reply)
{
    if (!socket_ ||
        (closed_ && msg.value("janus").toString() != "destroy" && msg.value("janus").toString() != "detach"))
        return;
    // The first request gets "zq1", the next "zq2". Janus repeats the value in its answer, which
    // is how onText() finds the callback.
    const QString tx = QString("zq%1").arg(nextTransaction_++);
    msg.insert("transaction", tx);
    msg.insert("token", token_);
    if (sessionId_)
        msg.insert("session_id", sessionId_);
    // Without a callback nothing is filed, and an error answer to such a request is dropped unless
    // it names a sender.
    if (reply)
        pending_.insert(tx, std::move(reply));
    socket_->sendTextMessage(QString::fromUtf8(QJsonDocument(msg).toJson(QJsonDocument::Compact)));
}

void JanusLink::attach(std::function<void(qint64)> done, std::function<void(const QString&)> fail)
{
    send(QJsonObject{{"janus", "attach"}, {"plugin", "janus.plugin.videoroom"}},
         [done = std::move(done), fail = std::move(fail)](const QJsonObject& reply) {
             if (isError(reply))
                 fail("attach: " + errorText(reply));
             else
                 done(reply.value("data").toObject().value("id").toVariant().toLongLong());
         });
}

void JanusLink::message(qint64 handle, const QJsonObject& body, const QJsonObject& jsep)
{
    QJsonObject msg{{"janus", "message"}, {"handle_id", handle}, {"body", body}};
    if (!jsep.isEmpty())
        msg.insert("jsep", jsep);
    // Errors of plugin requests arrive as events of the handle; a core error (unknown
    // handle) is passed on the same way.
    send(msg, [this, handle](const QJsonObject& reply) {
        if (isError(reply))
            emit handleEvent(handle, reply);
    });
}

void JanusLink::trickle(qint64 handle, const QJsonObject& candidate)
{
    send(QJsonObject{{"janus", "trickle"}, {"handle_id", handle}, {"candidate", candidate}});
}

void JanusLink::detach(qint64 handle)
{
    if (handle)
        send(QJsonObject{{"janus", "detach"}, {"handle_id", handle}});
}

void JanusLink::onText(const QString& text)
{
    const QJsonObject msg = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString kind = msg.value("janus").toString();
    const QString tx = msg.value("transaction").toString();
    if (kind == "ack")
        return;
    // Taken out of the hash before it runs, because the callback may end in close(), which clears
    // pending_.
    if ((kind == "success" || kind == "error") && pending_.contains(tx)) {
        Reply reply = pending_.take(tx);
        reply(msg);
        return;
    }
    if (kind == "timeout") {
        emit lost(true, false, "Janus session timed out");
        return;
    }
    // Text that is not a JSON object also ends here with sender 0 and is ignored.
    const qint64 sender = msg.value("sender").toVariant().toLongLong();
    if (sender)
        emit handleEvent(sender, msg);
}
