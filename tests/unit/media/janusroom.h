#pragma once

// A private Janus (scripts/media-server) for the media tests, and the few admin calls the
// platform makes: rooms with an allowed list, core tokens, the list of sessions.

#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class JanusRoomServer {
public:
    ~JanusRoomServer();
    // Starts Janus; false (and error) when it does not come up.
    bool start(QString* error);
    void stop();
    // Kills Janus without letting it say goodbye.
    void kill();

    QString server() const { return server_; }
    // Janus's process id (0 before start), for reading its memory from /proc.
    qint64 pid() const { return pid_; }
    // A room that admits these tokens; 0 when the server refused.
    qint64 createRoom(const QStringList& allowed);
    bool addToken(const QString& token);
    bool destroyRoom(qint64 room);
    // Janus sessions that exist now (-1 when the admin API does not answer).
    int sessionCount();
    // A blocking admin request; the answer's JSON (empty on a transport error).
    QJsonObject admin(QJsonObject body);
    // Hangs up, as the server does when a connection fails, the peer connections of the
    // session whose publisher shows display: its publisher's, or its subscriptions'. The
    // number hung up.
    int hangUp(const QString& display, bool publisher);

private:
    QTemporaryDir dir_;
    bool running_ = false;
    QString server_;
    QString adminUrl_;
    QString adminSecret_;
    QString roomKey_;
    qint64 pid_ = 0;
    qint64 nextRoom_ = 4000;
};

// True when the machine has an interface ICE can use; with only "lo", a root user gets a
// dummy interface, anyone else gets false.
bool ensureIceInterface(QString* why);

// True when the middle of a picture is within a tolerance of a test source's solid colour
// (0xRRGGBB): a decoded feed is the sender's own picture, not a grey or black first frame.
bool imageNearColour(const QImage& image, quint32 rgb, int tolerance = 48);
