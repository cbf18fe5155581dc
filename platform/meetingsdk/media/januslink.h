#pragma once

// Janus JSON API over one WebSocket: the session, its keepalive, transactions and the
// events of every handle. Every request carries the per-join token.

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

class StageClock;

class QWebSocket;

class JanusLink : public QObject {
    Q_OBJECT

public:
    // reply gets the "success" or "error" message of its transaction ("ack" is skipped).
    using Reply = std::function<void(const QJsonObject&)>;

    explicit JanusLink(QObject* parent = nullptr);
    ~JanusLink() override;

    void open(const QString& url, const QString& token, std::shared_ptr<StageClock> stages);
    // Destroys the Janus session (handles go with it) and closes the socket, without
    // waiting for answers. No signal afterwards.
    void close(const QList<qint64>& handles);
    bool connected() const { return sessionId_ != 0; }

    void attach(std::function<void(qint64 handle)> done, std::function<void(const QString&)> fail);
    void message(qint64 handle, const QJsonObject& body, const QJsonObject& jsep = {});
    void trickle(qint64 handle, const QJsonObject& candidate);
    void detach(qint64 handle);

    static bool isError(const QJsonObject& msg) { return msg.value("janus").toString() == "error"; }
    static QString errorText(const QJsonObject& msg);

signals:
    // The Janus session exists; handles can be attached.
    void ready();
    // An asynchronous message addressed to one handle (event, webrtcup, hangup, ...).
    void handleEvent(qint64 handle, const QJsonObject& msg);
    // connectedBefore: the socket had been open (the server went away) or not (unreachable).
    // refused: Janus answered the session request with an error.
    void lost(bool connectedBefore, bool refused, const QString& detail);

private:
    void send(QJsonObject msg, Reply reply = {});
    void onText(const QString& text);
    void onDisconnected();

    QWebSocket* socket_ = nullptr;
    QString token_;
    qint64 sessionId_ = 0;
    bool socketOpen_ = false;
    bool closed_ = false;
    quint64 nextTransaction_ = 1;
    QHash<QString, Reply> pending_;
    QTimer keepalive_;
    std::shared_ptr<StageClock> stages_;
};
