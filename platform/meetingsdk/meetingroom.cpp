/*
 * Holds one participant's place in a platform meeting, from the join request to leaving, removal
 * or failure. join() obtains a ticket, and from then on a timer reports our microphone, camera and
 * sharing marks and feeds each answer to takeStatus, which updates the lists and starts the media
 * once we are admitted. All requests go through post(), whose answers arrive later, so callbacks
 * check m_state before acting. Each way out passes through finish() or sets State::Over, which
 * makes late answers and media signals harmless. Callers learn of progress through signals.
 */
#include "meetingroom.h"

#include <QDebug>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QTimer>
#include <QUrl>

#include "medialoader.h"
#include "providercall.h"

namespace {

// The platform's own refusal codes pass through; this one is the engine's.
constexpr int kRoomUnreachable = ProviderCall::Unreachable;

// Five silent heartbeats in a row: the platform is gone for this meeting.
constexpr int kMaxMissedBeats = 5;

// Shortens a ticket for log lines to its first four characters and its length: a 12-character
// "abcd1234efgh" is logged as "abcd…(12)".
QString shortSecret(const QString& secret)
{
    return secret.isEmpty() ? secret : secret.left(4) + QStringLiteral("…(%1)").arg(secret.size());
}

MeetingRoom::Participant participantFrom(const QJsonObject& o)
{
    MeetingRoom::Participant p;
    p.id = o.value("participantId").toString();
    p.name = o.value("name").toString();
    p.mic = o.value("mic").toBool();
    p.camera = o.value("camera").toBool();
    p.sharing = o.value("sharing").toBool();
    p.host = o.value("host").toBool();
    return p;
}

// Anything but an array gives an empty list. Entries without a participantId are skipped, since
// admit() needs the id to address a person, and the list stops at 500 people however long the
// answer is.
QList<MeetingRoom::Participant> participantsFrom(const QJsonValue& value)
{
    QList<MeetingRoom::Participant> list;
    const QJsonArray array = value.toArray();
    for (const QJsonValue& v : array) {
        if (v.isObject() && !v.toObject().value("participantId").toString().isEmpty())
            list.append(participantFrom(v.toObject()));
        if (list.size() >= 500)
            break;
    }
    return list;
}

// Compares position by position, so the same people in another order count as a change.
bool sameParticipants(const QList<MeetingRoom::Participant>& a, const QList<MeetingRoom::Participant>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        const auto &x = a.at(i), &y = b.at(i);
        if (x.id != y.id || x.name != y.name || x.mic != y.mic || x.camera != y.camera ||
            x.sharing != y.sharing || x.host != y.host)
            return false;
    }
    return true;
}

} // namespace

MeetingRoom::MeetingRoom(QNetworkAccessManager* network, const Credentials& credentials,
                         const QString& meetingCode, const QString& nickname, bool micOn, bool cameraOn,
                         QObject* parent)
    : QObject(parent), m_network(network), m_credentials(credentials), m_meetingCode(meetingCode),
      m_nickname(nickname), m_mic(micOn), m_camera(cameraOn), m_heartbeat(new QTimer(this))
{
    // The timer is only prepared here; it starts when a join answer brings a ticket.
    m_heartbeat->setInterval(heartbeatMs());
    connect(m_heartbeat, &QTimer::timeout, this, &MeetingRoom::heartbeat);
}

MeetingRoom::~MeetingRoom()
{
    stopMedia();
}

int MeetingRoom::heartbeatMs()
{
    // An unset, non-numeric or negative value falls back to one beat a second.
    const int configured = qEnvironmentVariableIntValue("ZQ_SDK_HEARTBEAT_MS");
    return configured > 0 ? configured : 1000;
}

// Sends body with the SDK credentials added and calls done(code, message, errorCode, value). Code
// is 0 or a ProviderCall result unless the platform refused with a usable number of its own.
// Without a network manager done runs before post returns, so callers must have their state set
// before calling.
void MeetingRoom::post(const QString& path, const QJsonObject& body,
                       std::function<void(int, const QString&, const QString&, const QJsonObject&)> done)
{
    if (!m_network) {
        done(kRoomUnreachable, QStringLiteral("无法连接会议服务"), QString(), QJsonObject());
        return;
    }
    QUrl base(m_credentials.providerBase.endsWith('/') ? m_credentials.providerBase
                                                       : m_credentials.providerBase + '/');
    QJsonObject full = body;
    full["sdkId"] = m_credentials.sdkId;
    full["sdkToken"] = m_credentials.sdkToken;
    QPointer<MeetingRoom> self(this);
    ProviderCall::post(m_network, this, base.resolved(QUrl(path)), full,
                       [self, done](const ProviderCall::Outcome& outcome) {
                           // The room may have been deleted while the request was under way, and
                           // done usually captures it as a raw pointer.
                           if (!self)
                               return;
                           int code = outcome.result;
                           if (outcome.result == ProviderCall::Refused) {
                               bool numeric = false;
                               const int platformCode = outcome.errorCode.toInt(&numeric);
                               // A refusal with a non-numeric or zero error code keeps
                               // ProviderCall::Refused, so it can't be mistaken for success.
                               if (numeric && platformCode != 0)
                                   code = platformCode;
                               // A platform without meeting rooms answers 404: no media.
                               if (outcome.httpStatus == 404)
                                   code = 404;
                           }
                           done(code, outcome.message, outcome.errorCode, outcome.value.toObject());
                       });
}

// May be called again after passwordNeeded: the state is still Joining then, so the second request
// is handled like the first.
void MeetingRoom::join(const QString& password)
{
    QJsonObject body{{"idToken", m_credentials.idToken},
                     {"meetingCode", m_meetingCode},
                     {"password", password},
                     {"nickname", m_nickname}};
    post(
        "media/join", body,
        [this](int code, const QString& msg, const QString& errorCode, const QJsonObject& r) {
            // The attempt was cancelled or left while the platform was thinking; its outcome has
            // already been settled.
            if (m_state != State::Joining)
                return;
            if (code == 404) {
                // The platform keeps no rooms: the meeting goes on without media, as before.
                qInfo().noquote() << "Meeting room: the platform has no meeting rooms; joining without media";
                // The ticket stays empty on this path, so heartbeat, admit, endForAll and leave
                // send nothing, and takeStatus, which would start the media, isn't reached.
                m_state = State::Admitted;
                emit joinAnswered(0, QString());
                return;
            }
            if (errorCode == QLatin1String("3002") || errorCode == QLatin1String("3003")) {
                // Neither of these codes ends the attempt. The flag is true for 3003 and false for
                // 3002, and the owner then calls join with a password or cancelJoin.
                emit passwordNeeded(errorCode == QLatin1String("3003"), msg);
                return;
            }
            if (code != 0) {
                qInfo().noquote() << "Meeting room: join of" << m_meetingCode << "refused:" << code << msg;
                m_state = State::Over;
                emit joinAnswered(code, msg);
                return;
            }
            m_ticket = r.value("ticket").toString();
            m_participantId = r.value("participantId").toString();
            // The host right is taken from the join answer alone; takeStatus does not alter it,
            // and admit and endForAll depend on it.
            m_host = r.value("host").toBool();
            m_subject = r.value("subject").toString();
            const bool waiting = r.value("state").toString() == QLatin1String("waiting");
            qInfo().noquote() << "Meeting room:" << m_meetingCode << (waiting ? "waiting" : "admitted")
                              << "as" << m_participantId << "ticket" << shortSecret(m_ticket);
            m_state = waiting ? State::Waiting : State::Admitted;
            if (!m_ticket.isEmpty())
                m_heartbeat->start();
            // The answer goes out before takeStatus, so listeners hear that the join succeeded
            // before any participant or media signal. Someone in the waiting room gets the first
            // lists with the next heartbeat.
            emit joinAnswered(0, QString());
            if (!waiting && !m_ticket.isEmpty())
                takeStatus(r);
        });
    // After the request is on its way: loading the library takes the GUI thread for a moment.
    MediaLoader::prepare();
}

// Gives up an attempt that is still open, for example when no password is entered. Does nothing
// once the join has been answered with admission, waiting or refusal.
void MeetingRoom::cancelJoin(int code, const QString& msg)
{
    if (m_state != State::Joining)
        return;
    m_state = State::Over;
    emit joinAnswered(code, msg);
}

// Reports our marks and fetches the meeting's status in one request. At most one is under way at a
// time; a mark changed meanwhile goes out with the next beat, because the body is built from the
// current values.
void MeetingRoom::heartbeat()
{
    if (m_ticket.isEmpty() || m_state == State::Over)
        return;
    if (m_beatPending) {
        // An answer that takes longer than a beat counts as missed.
        if (++m_missedBeats >= kMaxMissedBeats) {
            // finish comes before the signal, here and in the other endings, so listeners find the
            // room already Over with its media stopped.
            finish();
            emit failed(QStringLiteral("与会议服务的连接已断开"));
        }
        return;
    }
    m_beatPending = true;
    QJsonObject body{{"ticket", m_ticket}, {"mic", m_mic}, {"camera", m_camera}, {"sharing", sharing()}};
    post("media/status", body, [this](int code, const QString& msg, const QString&, const QJsonObject& r) {
        m_beatPending = false;
        if (m_state == State::Over)
            return;
        if (code == kRoomUnreachable) {
            if (++m_missedBeats >= kMaxMissedBeats) {
                finish();
                emit failed(QStringLiteral("与会议服务的连接已断开"));
            }
            return;
        }
        // Any answer from the platform, even a refusal, proves that it is reachable and starts the
        // count anew.
        m_missedBeats = 0;
        if (code != 0) {
            // The platform no longer knows the ticket: we were dropped.
            finish();
            emit removed(msg.isEmpty() ? QStringLiteral("您已离开会议") : msg);
            return;
        }
        takeStatus(r);
    });
}

// Applies a status from a join answer or a heartbeat. The two endings are handled first and leave
// the lists as they were; otherwise the lists are stored before any signal goes out, so that
// listeners read the new ones.
void MeetingRoom::takeStatus(const QJsonObject& r)
{
    const QString state = r.value("state").toString();
    if (state == QLatin1String("ended")) {
        finish();
        emit ended();
        return;
    }
    if (state == QLatin1String("removed")) {
        finish();
        emit removed(QStringLiteral("您已被主持人移出会议"));
        return;
    }
    const QList<Participant> participants = participantsFrom(r.value("participants"));
    const QList<Participant> waiting = participantsFrom(r.value("waiting"));
    // Compared before the members are overwritten, so an unchanged meeting doesn't make the window
    // rebuild its list with every beat.
    const bool changed =
        !sameParticipants(participants, m_participants) || !sameParticipants(waiting, m_waiting);
    m_participants = participants;
    m_waiting = waiting;
    if (state == QLatin1String("admitted") && m_state == State::Waiting) {
        m_state = State::Admitted;
        emit admittedFromWaitingRoom();
    }
    // A recorded failure blocks further attempts; without that check an invalid server address
    // would bring a new notice with each heartbeat.
    if (m_state == State::Admitted && !m_media && m_mediaFailure.isEmpty()) {
        const QString server = r.value("server").toString();
        const qint64 room = qint64(r.value("room").toDouble());
        // A status without a server or with room 0 is no error: the next one is examined again.
        // The ticket doubles as the token for the media server.
        if (!server.isEmpty() && room > 0)
            startMedia(server, room, m_ticket);
    }
    if (changed)
        emit participantsChanged();
}

// Problems found before the session exists only produce a notice, and the meeting continues
// without sound or picture. A failure reported by the running session ends the meeting for us
// instead.
void MeetingRoom::startMedia(const QString& server, qint64 room, const QString& token)
{
    const QUrl address(server);
    if (!address.isValid() ||
        (address.scheme() != QLatin1String("ws") && address.scheme() != QLatin1String("wss"))) {
        qWarning().noquote() << "Meeting room: the media server address is not a WebSocket address";
        m_mediaFailure = QStringLiteral("媒体服务器地址无效");
        emit mediaNotice(QStringLiteral("无法连接媒体服务器，会议中没有音视频"));
        return;
    }
    m_media = MediaLoader::createSession(this);
    if (!m_media) {
        qWarning().noquote() << "Meeting room: the media library could not be loaded:"
                             << MediaLoader::error();
        m_mediaFailure = MediaLoader::error();
        emit mediaNotice(QStringLiteral("音视频组件无法加载，会议中没有音视频"));
        return;
    }
    m_server = server;
    m_roomNumber = room;
    // The handlers are connected before start() so that a signal sent early is not lost.
    connect(m_media, &MediaSession::joined, this, [this] {
        m_mediaJoined = true;
        qInfo().noquote() << "Meeting room: media joined room" << m_roomNumber;
        emit marksChanged();
    });
    connect(m_media, &MediaSession::roomDestroyed, this, [this] {
        if (m_state == State::Over)
            return;
        finish();
        emit ended();
    });
    // The platform took us out and had the media server close our feeds; its heartbeat
    // answer would say so only later.
    connect(m_media, &MediaSession::removedFromRoom, this, [this] {
        if (m_state == State::Over)
            return;
        finish();
        emit removed(QStringLiteral("您已被移出会议"));
    });
    connect(m_media, &MediaSession::failed, this, [this](const QString& reason, const QString& detail) {
        qWarning().noquote() << "Meeting room: media failed:" << detail;
        if (m_state == State::Over)
            return;
        m_mediaFailure = reason;
        // The reason is a reference supplied by the session that finish() is about to stop, so the
        // text is copied first.
        const QString message = reason;
        finish();
        emit failed(message);
    });
    connect(m_media, &MediaSession::deviceNotice, this, &MeetingRoom::mediaNotice);
    // The template supplies the remaining settings. The marks are read now and not at
    // construction, so a microphone switched off in the waiting room stays off when the media
    // starts.
    MediaJoin join = m_mediaTemplate;
    join.server = server;
    join.room = room;
    join.token = token;
    join.participantId = m_participantId;
    join.micOn = m_mic;
    join.cameraOn = m_camera;
    qInfo().noquote() << "Meeting room: media starting, room" << room << "token" << shortSecret(token);
    m_media->start(join);
    emit mediaStarted();
}

// Can be called repeatedly, also from within one of the session's own signals, which is why the
// session is deleted later and not at once. The member is cleared and the signals are cut before
// stop(), so nothing it emits while stopping can lead back into the room.
void MeetingRoom::stopMedia()
{
    if (m_media) {
        MediaSession* media = m_media;
        m_media = nullptr;
        media->disconnect(this);
        media->stop();
        media->deleteLater();
    }
}

// Ends the room's work without emitting anything; the caller chooses between ended, removed and
// failed, or stays silent as leave() does.
void MeetingRoom::finish()
{
    m_state = State::Over;
    m_heartbeat->stop();
    stopMedia();
}

// Only for the host. Success triggers a heartbeat, so the person can move between the lists
// without waiting for the timer.
void MeetingRoom::admit(const QString& participantId)
{
    if (!m_host || m_ticket.isEmpty())
        return;
    post("media/admit", QJsonObject{{"ticket", m_ticket}, {"participantId", participantId}},
         [this, participantId](int code, const QString& msg, const QString&, const QJsonObject&) {
             if (code != 0)
                 emit mediaNotice(msg.isEmpty() ? QStringLiteral("准入失败") : msg);
             else
                 heartbeat();
         });
}

void MeetingRoom::endForAll()
{
    if (!m_host || m_ticket.isEmpty() || m_state == State::Over)
        return;
    // Set before asking: the media server's word that the room is gone may come first.
    m_endedByUs = true;
    post("media/end", QJsonObject{{"ticket", m_ticket}},
         [this](int code, const QString& msg, const QString&, const QJsonObject&) {
             // The media server's roomDestroyed signal may have finished the room before this
             // answer; returning here keeps ended from being emitted twice.
             if (m_state == State::Over)
                 return;
             if (code != 0) {
                 // The meeting goes on after a refusal, so a later end must not be put down to us.
                 m_endedByUs = false;
                 emit mediaNotice(msg.isEmpty() ? QStringLiteral("结束会议失败") : msg);
                 return;
             }
             finish();
             emit ended();
         });
}

void MeetingRoom::leave()
{
    // Must be read before finish(), which sets the state to Over and would suppress the message to
    // the platform.
    const bool tell = !m_ticket.isEmpty() && m_state != State::Over;
    finish();
    if (tell) {
        // Fire and forget: the platform also drops a silent ticket after a while.
        post("media/leave", QJsonObject{{"ticket", m_ticket}},
             [](int, const QString&, const QString&, const QJsonObject&) {});
    }
}

// The wish is kept even without a session, for startMedia to pick up. Listeners are told at once,
// before the platform knows of it.
void MeetingRoom::setMicOn(bool on)
{
    m_mic = on;
    if (m_media)
        m_media->setMicOn(on);
    emit marksChanged();
    heartbeat();
}

void MeetingRoom::setCameraOn(bool on)
{
    m_camera = on;
    if (m_media)
        m_media->setCameraOn(on);
    emit marksChanged();
    heartbeat();
}

// Unlike the microphone and camera, sharing is not remembered: without a session the call returns
// false and has no later effect. Switching off with a session returns true.
bool MeetingRoom::setSharing(bool on)
{
    if (!m_media)
        return false;
    bool ok = true;
    if (on)
        ok = m_media->startScreenShare();
    else
        m_media->stopScreenShare();
    emit marksChanged();
    heartbeat();
    return ok;
}

// Asks the session itself, so the mark drops to false as soon as the media is stopped.
bool MeetingRoom::sharing() const
{
    return m_media && m_media->sharingScreen();
}

// A snapshot of the room as JSON. It tells whether a ticketed media session was set up but
// contains neither the ticket nor the server's address.
QJsonObject MeetingRoom::stateObject() const
{
    QJsonObject o;
    // Indexed by the numeric value of m_state, so the names must stay in the order of the State
    // enumeration.
    static const char* names[] = {"joining", "waiting", "admitted", "over"};
    o["state"] = names[int(m_state)];
    o["host"] = m_host;
    o["participantId"] = m_participantId;
    o["mic"] = m_mic;
    o["camera"] = m_camera;
    o["sharing"] = sharing();
    o["mediaServer"] = !m_server.isEmpty();
    o["mediaJoined"] = m_mediaJoined;
    o["mediaFailure"] = m_mediaFailure;
    QJsonArray participants;
    for (const Participant& p : m_participants)
        participants.append(QJsonObject{{"participantId", p.id},
                                        {"name", p.name},
                                        {"mic", p.mic},
                                        {"camera", p.camera},
                                        {"sharing", p.sharing},
                                        {"host", p.host}});
    o["participants"] = participants;
    QJsonArray waiting;
    for (const Participant& p : m_waiting)
        waiting.append(QJsonObject{{"participantId", p.id}, {"name", p.name}});
    o["waiting"] = waiting;
    QJsonArray remotes;
    // The remote feeds come from the live session, so the array is empty before the media starts
    // and after it stops, while the participant lists keep their last content.
    if (m_media) {
        for (const QString& id : m_media->remoteParticipants())
            remotes.append(id);
    }
    o["remoteFeeds"] = remotes;
    return o;
}
