/*
 * Keeps the meetings' rooms and participants in memory under one mutex and mirrors admitted
 * participants into Janus. A join goes through the account and meeting checks before the mutex is
 * taken, then gets a ticket; each later request finds its participant through that ticket and
 * works on it with the mutex held, Janus calls included. A background thread, started by
 * configure(), takes the same mutex to drop participants that stopped polling. Ended and dropped
 * participants keep their entries, so that their next poll can tell them what happened.
 */
#include "mediarooms.h"

#include "accountservice.h"
#include "activityservice.h"
#include "meetingservice.h"
#include "platformclock.h"
#include "platformcrypto.h"
#include "platformlog.h"
#include "sdkservice.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
using Clock = std::chrono::steady_clock;

// 2^52 stays below 2^53, up to which a double holds each integer exactly; the answers send room
// numbers as JSON doubles.
const qint64 maxRoomNumber = qint64(1) << 52;

QString member(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString().trimmed() : QString();
}

ServiceAnswer refusal(const char* code, const char* message)
{
    return ServiceAnswer::fail(QString::fromLatin1(code), QString::fromUtf8(message));
}

ServiceAnswer mediaUnavailable()
{
    return refusal("5001", "媒体服务暂不可用");
}

ServiceAnswer hostOnly()
{
    return refusal("3005", "只有主持人可以进行此操作");
}

// The 13 digits give 0 to 2^52 - 1, so adding 1 yields 1 to 2^52: thirteen zeros become 1, which
// keeps 0 free to mean that no room exists.
qint64 randomRoomNumber()
{
    // 13 hex digits are 52 bits; 0 is not a room.
    return qint64(PlatformCrypto::randomHex(7).left(13).toULongLong(nullptr, 16) % quint64(maxRoomNumber)) +
           1;
}

// The texts are indexed by the value of State, so their order must follow the enum: 2 is Ended and
// gives "ended".
const char* stateText(int state)
{
    static const char* const texts[] = {"waiting", "admitted", "ended", "removed"};
    return texts[state];
}
} // namespace

MediaRooms::MediaRooms(AccountService& a, MeetingService& m, ActivityService& act, SdkService& s)
    : accounts(a), meetings(m), activities(act), sdk(s)
{
}

MediaRooms::~MediaRooms()
{
    {
        // Set under the mutex, so that the watcher cannot test stopping, miss the change and then
        // sleep through the notify. The join comes after the unlock because the watcher needs the
        // mutex to wake up.
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (watcher.joinable())
        watcher.join();
}

bool MediaRooms::configure(const QString& mediaFile, int heartbeatTimeoutSeconds, QString* error)
{
    std::lock_guard<std::mutex> lock(mutex);
    heartbeatTimeout = std::chrono::seconds(heartbeatTimeoutSeconds);
    if (!mediaFile.isEmpty()) {
        JanusAdmin::Config c;
        if (!JanusAdmin::load(mediaFile, &c, error))
            return false;
        janus.configure(c);
        withMedia = true;
        PlatformLog::line(
            QStringLiteral("media: Janus at %1 (admin %2:%3)").arg(c.server, c.adminHost).arg(c.adminPort));
    }
    // The new thread blocks on the mutex until this method returns. A second call keeps the
    // running thread, which reads the new timeout on its next round.
    if (!watcher.joinable())
        watcher = std::thread([this] { watchHeartbeats(); });
    return true;
}

bool MediaRooms::credentials(const QJsonObject& body, ServiceAnswer* failure)
{
    const ServiceAnswer a = sdk.checkSdk(member(body, "sdkId"), member(body, "sdkToken"));
    if (!a.success)
        *failure = a;
    return a.success;
}

// The token's subject is JSON text; text that does not parse gives an empty type and so the 4002
// refusal. Users are looked up again, so a token for an account that is no longer valid fails,
// while a guest is described by the token alone.
bool MediaRooms::identify(const QString& idToken, Identity* who, ServiceAnswer* failure)
{
    const QString subject =
        idToken.isEmpty() ? QString() : accounts.tokenSubject(QStringLiteral("id"), idToken);
    const QJsonObject s = QJsonDocument::fromJson(subject.toUtf8()).object();
    const QString type = s.value(QStringLiteral("type")).toString();
    who->userId = s.value(QStringLiteral("userId")).toString();
    if (type == QLatin1String("user")) {
        const PlatformUser u = accounts.user(who->userId);
        if (u.valid()) {
            who->guest = false;
            who->name = u.meetingName;
            who->companyCode = u.companyCode;
            who->phone = u.phone;
            who->countryCode = u.countryCode;
            return true;
        }
    } else if (type == QLatin1String("guest") && !who->userId.isEmpty()) {
        who->guest = true;
        who->name = s.value(QStringLiteral("nickName")).toString();
        who->phone = s.value(QStringLiteral("telephone")).toString();
        who->countryCode = s.value(QStringLiteral("mobileCountryCode")).toString(QStringLiteral("+86"));
        who->guestMeetingCode = s.value(QStringLiteral("meetingCode")).toString();
        return true;
    }
    *failure = refusal("4002", "idToken无效或已过期");
    return false;
}

ServiceAnswer MediaRooms::join(const QJsonObject& body)
{
    ServiceAnswer failure;
    if (!credentials(body, &failure))
        return failure;
    // "123 456 789" becomes "123456789", the form used for the lookup, the guest comparison and
    // the key in rooms.
    const QString code = member(body, "meetingCode").remove(QLatin1Char(' '));
    if (code.isEmpty())
        return Failures::missing(QStringLiteral("meetingCode"));
    Identity who;
    if (!identify(member(body, "idToken"), &who, &failure))
        return failure;
    // A guest's token is for the meeting it was issued for.
    if (who.guest && who.guestMeetingCode != code)
        return refusal("4002", "idToken无效或已过期");

    // The platform's admission rules, in the order the client can act on them.
    const SqliteDb::Row m = meetings.meeting(code);
    if (m.isEmpty())
        return refusal("2001", "会议不存在");
    // Compared with the start of today and not with the present time: a meeting that ended at
    // 10:00 can still be joined at 15:00 on the same day.
    if (m.value("end_time").toLongLong() < PlatformClock::startOfToday())
        return refusal("3001", "会议已结束");
    // The host skips the password, the activity approval and the waiting room, but not the
    // allow_guest check.
    const bool host = !who.guest && m.value("host_user_id").toString() == who.userId;
    const bool outsider = who.guest || who.companyCode != m.value("company_code").toString();
    if (outsider && m.value("allow_guest").toInt() == 0)
        return refusal("2014", "该会议仅限企业内部成员参加");
    if (!host && !m.value("password").isNull()) {
        const QString given = member(body, "password");
        if (given.isEmpty())
            return refusal("3002", "请输入会议密码");
        if (given != m.value("password").toString())
            return refusal("3003", "会议密码错误");
    }
    if (!host && MeetingService::isActivity(m) &&
        !activities.checkApprove(m.value("id").toString(), who.phone, who.countryCode).success)
        return refusal("3004", "您尚未通过该活动的参会审核");
    const bool waits = !host && QJsonDocument::fromJson(m.value("settings").toString().toUtf8())
                                    .object()
                                    .value(QStringLiteral("autoInWaitingRoom"))
                                    .toBool();

    std::lock_guard<std::mutex> lock(mutex);
    Room& room = rooms[code];
    room.meetingCode = code;
    // An ended room keeps its entry until reset(), which is what refuses a new join under the same
    // meeting number.
    if (room.ended)
        return refusal("3001", "会议已结束");
    Participant p;
    p.ticket = PlatformCrypto::randomHex(24);
    do
        p.participantId = QStringLiteral("p") + PlatformCrypto::randomHex(6);
    while (room.participants.count(p.participantId));
    p.userId = who.userId;
    p.name = member(body, "nickname").left(50);
    if (p.name.isEmpty())
        p.name = who.name;
    p.host = host;
    p.state = waits ? State::Waiting : State::Admitted;
    // A default time point could look long overdue, and the watcher would drop the participant on
    // its next round.
    p.seen = Clock::now();
    if (p.state == State::Admitted && !registerWithJanus(room, p)) {
        // Drops only an entry that nobody uses, such as one this join has just made. room refers
        // into the map, so it must not be touched after the erase.
        if (room.participants.empty() && room.janusRoom == 0)
            rooms.erase(code);
        return mediaUnavailable();
    }
    // Copied after the registration, so that the stored participant carries the registered flag
    // that unregisterFromJanus() depends on.
    Participant& stored = room.participants[p.participantId] = p;
    tickets[p.ticket] = {code, p.participantId};
    PlatformLog::line(QStringLiteral("media: %1 %2 meeting %3 (ticket %4)")
                          .arg(p.participantId,
                               waits ? QStringLiteral("waits for") : QStringLiteral("joined"), code,
                               PlatformLog::mask(p.ticket)));
    QJsonObject r = statusOf(room, stored);
    r.insert(QStringLiteral("ticket"), p.ticket);
    r.insert(QStringLiteral("participantId"), p.participantId);
    r.insert(QStringLiteral("host"), host);
    r.insert(QStringLiteral("subject"), m.value("subject").toString());
    return ServiceAnswer::ok(r);
}

// The pointers hold only while the caller keeps the mutex. A ticket of an ended or dropped
// participant is still found, so each operation has to check the state where it matters.
MediaRooms::Participant* MediaRooms::byTicket(const QString& ticket, Room** room, ServiceAnswer* failure)
{
    const auto t = tickets.find(ticket);
    if (!ticket.isEmpty() && t != tickets.end()) {
        const auto r = rooms.find(t->second.first);
        if (r != rooms.end()) {
            const auto p = r->second.participants.find(t->second.second);
            if (p != r->second.participants.end()) {
                *room = &r->second;
                return &p->second;
            }
        }
    }
    *failure = refusal("4005", "入会凭证无效");
    return nullptr;
}

// Without a media server this succeeds and leaves registered false, which turns the later
// unregistering into a no-op. Otherwise the ticket becomes a token first and is then allowed in
// the room; if the second step fails, the token is withdrawn again.
bool MediaRooms::registerWithJanus(Room& room, Participant& p)
{
    if (!withMedia)
        return true;
    if (!janus.addToken(p.ticket)) {
        PlatformLog::line(QStringLiteral("media: %1").arg(janus.lastError()));
        return false;
    }
    bool allowed = false;
    if (room.janusRoom == 0) {
        const QString secret = PlatformCrypto::randomHex(16);
        // A number already taken in Janus is refused; another one is tried.
        for (int attempt = 0; attempt < 3 && !allowed; ++attempt) {
            const qint64 number = randomRoomNumber();
            // The new room's allowed list already holds this ticket, so no allow() follows. Number
            // and secret are kept only on success; after three refusals janusRoom is still 0 and
            // the next registration starts over.
            if (janus.createRoom(number, secret, {p.ticket})) {
                room.janusRoom = number;
                room.secret = secret;
                allowed = true;
                PlatformLog::line(
                    QStringLiteral("media: room %1 for meeting %2").arg(number).arg(room.meetingCode));
            }
        }
    } else {
        allowed = janus.allow(room.janusRoom, room.secret, {p.ticket}, true);
    }
    if (!allowed) {
        PlatformLog::line(QStringLiteral("media: %1").arg(janus.lastError()));
        janus.removeToken(p.ticket);
        return false;
    }
    p.registered = true;
    return true;
}

void MediaRooms::unregisterFromJanus(Room& room, Participant& p)
{
    if (!p.registered)
        return;
    p.registered = false;
    // Each step runs even when one before failed: the ticket must not stay usable.
    bool ok = true;
    if (room.janusRoom != 0) {
        ok = janus.allow(room.janusRoom, room.secret, {p.ticket}, false) && ok;
        ok = janus.kickParticipant(room.janusRoom, room.secret, p.participantId) && ok;
    }
    ok = janus.removeToken(p.ticket) && ok;
    if (!ok)
        PlatformLog::line(QStringLiteral("media: taking back ticket %1: %2")
                              .arg(PlatformLog::mask(p.ticket), janus.lastError()));
}

// Only an admitted participant learns the server, the room and who is present; others get their
// state and an empty list. A host also gets "waiting", which stays empty unless the host is
// admitted.
QJsonObject MediaRooms::statusOf(const Room& room, const Participant& p) const
{
    QJsonObject r{{"state", stateText(int(p.state))}};
    QJsonArray participants;
    QJsonArray waiting;
    if (p.state == State::Admitted) {
        if (withMedia && room.janusRoom != 0) {
            r.insert(QStringLiteral("server"), janus.settings().server);
            r.insert(QStringLiteral("room"), double(room.janusRoom));
        }
        for (const auto& e : room.participants) {
            const Participant& o = e.second;
            if (o.state == State::Admitted)
                participants.append(QJsonObject{{"participantId", o.participantId},
                                                {"name", o.name},
                                                {"mic", o.mic},
                                                {"camera", o.camera},
                                                {"sharing", o.sharing},
                                                {"host", o.host}});
            else if (o.state == State::Waiting && p.host)
                waiting.append(QJsonObject{{"participantId", o.participantId}, {"name", o.name}});
        }
    }
    r.insert(QStringLiteral("participants"), participants);
    if (p.host)
        r.insert(QStringLiteral("waiting"), waiting);
    return r;
}

// The credentials are checked before the mutex is taken. The operation then holds it to the end,
// so it must not call a method that locks it again: std::mutex is not recursive.
template <typename F> ServiceAnswer MediaRooms::withTicket(const QJsonObject& body, F&& operation)
{
    ServiceAnswer failure;
    if (!credentials(body, &failure))
        return failure;
    std::lock_guard<std::mutex> lock(mutex);
    Room* room = nullptr;
    Participant* p = byTicket(member(body, "ticket"), &room, &failure);
    if (!p)
        return failure;
    return operation(*room, *p);
}

ServiceAnswer MediaRooms::status(const QJsonObject& body)
{
    return withTicket(body, [&](Room& room, Participant& p) {
        // A poll refreshes seen but does not change the state: a dropped participant keeps reading
        // "removed" and has to join again. Flags missing from the body count as false.
        p.seen = Clock::now();
        p.mic = body.value(QStringLiteral("mic")).toBool();
        p.camera = body.value(QStringLiteral("camera")).toBool();
        p.sharing = body.value(QStringLiteral("sharing")).toBool();
        return ServiceAnswer::ok(statusOf(room, p));
    });
}

ServiceAnswer MediaRooms::admit(const QJsonObject& body)
{
    return withTicket(body, [&](Room& room, Participant& host) {
        if (!host.host || host.state != State::Admitted)
            return hostOnly();
        const auto w = room.participants.find(member(body, "participantId"));
        if (w == room.participants.end() || w->second.state != State::Waiting)
            return refusal("3006", "该参会者不在等候室");
        // Registered before the state changes: if Janus refuses, the participant is still waiting
        // and the host can try again.
        if (!registerWithJanus(room, w->second))
            return mediaUnavailable();
        w->second.state = State::Admitted;
        PlatformLog::line(QStringLiteral("media: %1 admitted to meeting %2").arg(w->first, room.meetingCode));
        return ServiceAnswer::ok(QJsonObject());
    });
}

ServiceAnswer MediaRooms::leave(const QJsonObject& body)
{
    return withTicket(body, [&](Room& room, Participant& p) {
        unregisterFromJanus(room, p);
        PlatformLog::line(QStringLiteral("media: %1 left meeting %2").arg(p.participantId, room.meetingCode));
        tickets.erase(p.ticket);
        // The key is passed as a copy because p, and the id inside it, dies with the entry. The
        // room and its Janus room stay even after the last one leaves, ready for the next join.
        room.participants.erase(QString(p.participantId));
        return ServiceAnswer::ok(QJsonObject());
    });
}

// Participants need no separate disallow and kick here, only their tokens removed. A failed call
// is logged and the rest goes on. Participants and tickets stay in the maps with state Ended, so
// the next status call answers "ended".
void MediaRooms::endRoom(Room& room)
{
    // Destroying the room tells every engine in it "destroyed"; the tickets go as well.
    if (withMedia && room.janusRoom != 0 && !janus.destroyRoom(room.janusRoom, room.secret))
        PlatformLog::line(QStringLiteral("media: %1").arg(janus.lastError()));
    for (auto& e : room.participants) {
        Participant& p = e.second;
        if (p.registered && !janus.removeToken(p.ticket))
            PlatformLog::line(QStringLiteral("media: %1").arg(janus.lastError()));
        p.registered = false;
        p.state = State::Ended;
    }
    room.janusRoom = 0;
    room.secret.clear();
    room.ended = true;
}

ServiceAnswer MediaRooms::end(const QJsonObject& body)
{
    return withTicket(body, [&](Room& room, Participant& p) {
        if (!p.host || p.state != State::Admitted)
            return hostOnly();
        endRoom(room);
        PlatformLog::line(QStringLiteral("media: meeting %1 ended by the host").arg(room.meetingCode));
        return ServiceAnswer::ok(QJsonObject());
    });
}

void MediaRooms::watchHeartbeats()
{
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping) {
        // A quarter of the timeout, but at most one second: 10 s gives 1000 ms and 2 s gives 500
        // ms. wait_for() gives up the mutex while it sleeps, which is when requests can run.
        const auto step =
            std::min<std::chrono::milliseconds>(std::chrono::milliseconds(1000), heartbeatTimeout / 4);
        wake.wait_for(lock, step);
        if (stopping)
            break;
        const auto now = Clock::now();
        for (auto& r : rooms) {
            for (auto& e : r.second.participants) {
                Participant& p = e.second;
                // Waiting participants must poll too. Silence of exactly the timeout already
                // counts as too long.
                if ((p.state != State::Waiting && p.state != State::Admitted) ||
                    now - p.seen < heartbeatTimeout)
                    continue;
                unregisterFromJanus(r.second, p);
                p.state = State::Removed;
                PlatformLog::line(QStringLiteral("media: %1 dropped from meeting %2 (no heartbeat)")
                                      .arg(p.participantId, r.first));
            }
        }
    }
}

QJsonObject MediaRooms::controlState()
{
    std::lock_guard<std::mutex> lock(mutex);
    QJsonArray list;
    for (const auto& r : rooms) {
        if (r.second.ended)
            continue;
        int admitted = 0;
        int waiting = 0;
        for (const auto& e : r.second.participants) {
            admitted += e.second.state == State::Admitted;
            waiting += e.second.state == State::Waiting;
        }
        list.append(QJsonObject{{"meetingCode", r.first},
                                {"room", double(r.second.janusRoom)},
                                {"participants", admitted},
                                {"waiting", waiting}});
    }
    QJsonObject o{{"configured", withMedia}, {"rooms", list}};
    if (withMedia)
        o.insert(QStringLiteral("janusPid"), double(janus.settings().pid));
    return o;
}

// Rooms already ended have been through endRoom() and are skipped. Clearing both maps makes old
// tickets unknown (4005, not "ended") and lets the same meeting numbers be joined again.
void MediaRooms::reset()
{
    std::lock_guard<std::mutex> lock(mutex);
    for (auto& r : rooms)
        if (!r.second.ended)
            endRoom(r.second);
    rooms.clear();
    tickets.clear();
}
