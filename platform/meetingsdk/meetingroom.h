#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "media/mediasession.h"

class QNetworkAccessManager;
class QTimer;

// One meeting as the platform and the media server see it: the admission (password,
// waiting room), the heartbeat that carries the own marks and brings back the participant
// list, and the media session once the platform has admitted us to a room.
class MeetingRoom : public QObject {
    Q_OBJECT

public:
    struct Credentials {
        QString providerBase;
        QString sdkId;
        QString sdkToken;
        QString idToken;
    };
    struct Participant {
        QString id;
        QString name;
        bool mic = false;
        bool camera = false;
        bool sharing = false;
        bool host = false;
    };
    enum class State { Joining, Waiting, Admitted, Over };

    MeetingRoom(QNetworkAccessManager* network, const Credentials& credentials, const QString& meetingCode,
                const QString& nickname, bool micOn, bool cameraOn, QObject* parent = nullptr);
    ~MeetingRoom() override;

    // Devices, picture size and test sources for the media session (server, room, token,
    // participant and marks are filled in by the room).
    void setMediaTemplate(const MediaJoin& join) { m_mediaTemplate = join; }
    // Asks the platform to let us in; answers with joinAnswered, or passwordNeeded first.
    void join(const QString& password);
    // Gives up a join that waits for a password.
    void cancelJoin(int code, const QString& msg);
    void admit(const QString& participantId);
    void endForAll();
    // Leaves on the platform and stops the media; no signal after it.
    void leave();

    void setMicOn(bool on);
    void setCameraOn(bool on);
    bool setSharing(bool on);

    State state() const { return m_state; }
    bool isHost() const { return m_host; }
    // The meeting ended because we ended it for everyone.
    bool endedByUs() const { return m_endedByUs; }
    bool micOn() const { return m_mic; }
    bool cameraOn() const { return m_camera; }
    bool sharing() const;
    QString participantId() const { return m_participantId; }
    QString subject() const { return m_subject; }
    QList<Participant> participants() const { return m_participants; }
    QList<Participant> waitingList() const { return m_waiting; }
    MediaSession* media() const { return m_media; }
    // False when the platform keeps no rooms and the meeting runs without media.
    bool platformManaged() const { return !m_ticket.isEmpty(); }
    // What test harnesses may see (no ticket, no token).
    QJsonObject stateObject() const;

    // Heartbeat period and how many missed answers in a row end the meeting.
    static int heartbeatMs();

signals:
    // The platform's answer to the join: 0 admitted or waiting (state() tells), or a refusal.
    void joinAnswered(int code, const QString& msg);
    // The meeting wants a password (again, when wrong is true).
    void passwordNeeded(bool wrong, const QString& msg);
    void admittedFromWaitingRoom();
    void participantsChanged();
    void ended();
    void removed(const QString& msg);
    // The meeting cannot go on (the platform or the media server went away).
    void failed(const QString& reason);
    void mediaNotice(const QString& text);
    void marksChanged();
    // media() exists from now on.
    void mediaStarted();

private:
    void post(const QString& path, const QJsonObject& body,
              std::function<void(int, const QString&, const QString&, const QJsonObject&)> done);
    void heartbeat();
    void takeStatus(const QJsonObject& result);
    void startMedia(const QString& server, qint64 room, const QString& token);
    void stopMedia();
    void finish();

    QPointer<QNetworkAccessManager> m_network;
    Credentials m_credentials;
    QString m_meetingCode;
    QString m_nickname;
    bool m_mic;
    bool m_camera;
    State m_state = State::Joining;
    bool m_host = false;
    QString m_ticket;
    QString m_participantId;
    QString m_subject;
    QString m_server;
    qint64 m_roomNumber = 0;
    QList<Participant> m_participants;
    QList<Participant> m_waiting;
    QTimer* m_heartbeat;
    int m_missedBeats = 0;
    bool m_beatPending = false;
    MediaJoin m_mediaTemplate;
    QPointer<MediaSession> m_media;
    QString m_mediaFailure;
    bool m_mediaJoined = false;
    bool m_endedByUs = false;
};
