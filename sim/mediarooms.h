#pragma once

#include "janusadmin.h"
#include "serviceanswer.h"

#include <QJsonObject>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

class AccountService;
class ActivityService;
class MeetingService;
class SdkService;

// The meetings' media rooms: who may enter which meeting, the waiting room, the
// participant list the engines poll, and the Janus VideoRoom room behind each meeting.
// Every join gets a ticket (a random secret); Janus learns it (as a core token and in the
// room's allowed list) only once the platform has admitted its holder, and loses it again
// when the holder leaves, stops sending heartbeats or the host ends the meeting.
// Without a media server the same rules run and the answers carry no server and room.
// Rooms and tickets live in memory only: a restart ends every meeting's media.
class MediaRooms {
public:
    MediaRooms(AccountService& accounts, MeetingService& meetings, ActivityService& activities,
               SdkService& sdk);
    ~MediaRooms();
    MediaRooms(const MediaRooms&) = delete;
    MediaRooms& operator=(const MediaRooms&) = delete;

    // mediaFile empty: no media server. Starts the heartbeat watch either way.
    bool configure(const QString& mediaFile, int heartbeatTimeoutSeconds, QString* error);

    // The engine's endpoints (provider/media/*); each body carries sdkId and sdkToken.
    ServiceAnswer join(const QJsonObject& body);
    ServiceAnswer status(const QJsonObject& body);
    ServiceAnswer admit(const QJsonObject& body);
    ServiceAnswer leave(const QJsonObject& body);
    ServiceAnswer end(const QJsonObject& body);

    // For tests: whether a media server is configured and the rooms in use, no secrets.
    QJsonObject controlState();
    // Ends every room (the simulator's data went back to the seed).
    void reset();

private:
    enum class State { Waiting, Admitted, Ended, Removed };
    struct Participant {
        QString ticket;
        QString participantId;
        QString userId;
        QString name;
        bool host = false;
        State state = State::Waiting;
        bool mic = false;
        bool camera = false;
        bool sharing = false;
        bool registered = false; // Janus knows the ticket
        std::chrono::steady_clock::time_point seen;
    };
    struct Room {
        QString meetingCode;
        qint64 janusRoom = 0; // 0 until the first admitted join (or without a media server)
        QString secret;
        bool ended = false;
        std::map<QString, Participant> participants; // by participantId
    };
    struct Identity {
        bool guest = false;
        QString userId;
        QString name;
        QString companyCode;
        QString phone;
        QString countryCode;
        QString guestMeetingCode;
    };

    bool credentials(const QJsonObject& body, ServiceAnswer* failure);
    bool identify(const QString& idToken, Identity* who, ServiceAnswer* failure);
    // The caller's participant by ticket, under the lock; null (with the failure) when unknown.
    // Checks the SDK credentials, finds the ticket's participant and runs the operation on it
    // under the lock.
    template <typename F> ServiceAnswer withTicket(const QJsonObject& body, F&& operation);
    Participant* byTicket(const QString& ticket, Room** room, ServiceAnswer* failure);
    // Registers an admitted participant with Janus (creating the room first when needed).
    bool registerWithJanus(Room& room, Participant& p);
    void unregisterFromJanus(Room& room, Participant& p);
    void endRoom(Room& room);
    QJsonObject statusOf(const Room& room, const Participant& p) const;
    void watchHeartbeats();

    AccountService& accounts;
    MeetingService& meetings;
    ActivityService& activities;
    SdkService& sdk;

    std::mutex mutex;
    bool withMedia = false;
    JanusAdmin janus;
    std::chrono::milliseconds heartbeatTimeout{10000};
    std::map<QString, Room> rooms;                          // by meeting number
    std::map<QString, std::pair<QString, QString>> tickets; // ticket -> (meeting number, participantId)

    std::condition_variable wake;
    bool stopping = false;
    std::thread watcher;
};
