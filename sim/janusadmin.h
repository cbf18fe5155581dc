#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// The platform's side of the Janus admin API: one synchronous HTTP request per call to the
// admin address on loopback, with short time-outs, so that a stalled media server delays an
// answer by seconds at most. Not thread-safe on its own; MediaRooms calls it under its lock.
class JanusAdmin {
public:
    struct Config {
        QString server;    // the WebSocket address the engines connect to
        QString adminHost; // loopback only
        int adminPort = 0;
        QString adminPath; // "/admin"
        QString adminSecret;
        QString roomKey;
        qint64 pid = 0;
    };

    // Reads a media.ini as scripts/media-server writes it. Refuses addresses that are not
    // on loopback: the admin secret must never travel off the machine.
    static bool load(const QString& file, Config* out, QString* error);

    void configure(const Config& c) { config = c; }
    const Config& settings() const { return config; }

    // Each returns false (and leaves a reason in lastError()) when Janus refused or did not
    // answer in time.
    bool createRoom(qint64 room, const QString& secret, const QStringList& allowed);
    bool destroyRoom(qint64 room, const QString& secret);
    bool roomExists(qint64 room, bool* exists);
    bool allow(qint64 room, const QString& secret, const QStringList& tokens, bool add);
    // Kicks every publisher whose display is the participant (its camera and its screen share).
    bool kickParticipant(qint64 room, const QString& secret, const QString& participantId);
    bool addToken(const QString& token);
    bool removeToken(const QString& token);
    QString lastError() const { return error; }

private:
    // One admin request; fills the answer and returns true when Janus said "success".
    bool call(QJsonObject request, QJsonObject* answer);
    // A VideoRoom request through message_plugin; returns its "response" when it is not an error.
    bool plugin(QJsonObject request, QJsonObject* response);

    Config config;
    QString error;
};
