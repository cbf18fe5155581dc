// Headless media sessions meeting through a private Janus: who sees and hears whom, what
// the mic and camera switches really stop, who leaves, and how failures reach the engine.

#include "janusroom.h"
#include "mediasession.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QThread>
#include <QUuid>
#include <QtTest>
#include <cstdio>
#include <dlfcn.h>
#include <memory>

namespace {
// The tests compare these texts for equality with the first argument of failed(), so a new wording
// in the session has to be repeated here.
const QString disconnectedText = QString::fromUtf8("与媒体服务器的连接已断开");
const QString refusedText = QString::fromUtf8("媒体服务器拒绝入会");
const QString unreachableText = QString::fromUtf8("无法连接媒体服务器");
const QString mediaFailedText = QString::fromUtf8("媒体连接失败");

// What one participant sends, and so what the others are checked against: the id is the key for
// its frames and its audio, the colour and the tone show that the feed is really its own.
struct Sender {
    QString id;
    quint32 colour;
    double tone;
};
// The values lie far enough apart that a feed credited to the wrong sender fails: the tones are
// 220 Hz apart, while nearTone() allows at most 55 Hz either way, at 1100 Hz. startMeeting()
// indexes this table, so a meeting has at most four participants.
const Sender senders[] = {
    {"p1", 0xe02020, 440}, {"p2", 0x20c040, 660}, {"p3", 0x2040e0, 880}, {"p4", 0xe0c020, 1100}};

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Looks at the middle pixel only and allows 48 per channel, because coding and decoding shift
// colours a little. For 0xe02020 that accepts a red of 176 or more, and green and blue up to 80.
bool nearColour(const QImage& image, quint32 rgb)
{
    if (image.isNull())
        return false;
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    const int tolerance = 48;
    return qAbs(c.red() - int((rgb >> 16) & 0xff)) <= tolerance &&
           qAbs(c.green() - int((rgb >> 8) & 0xff)) <= tolerance &&
           qAbs(c.blue() - int(rgb & 0xff)) <= tolerance;
}

// The tolerance grows with the tone: 440 Hz accepts 418 to 462. A silent feed, which reads 0, is
// never near any of the tones.
bool nearTone(double measured, double tone)
{
    return qAbs(measured - tone) <= tone * 0.05;
}

// A new random value of 32 hex digits on each call, so participants do not share a token by
// accident.
QString token()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}
} // namespace

// One session as the engine holds it, with what the test watches of it.
struct Participant {
    Sender who;
    QString token;
    // Guarded because tests delete sessions themselves, one even from inside its failed() slot.
    // The pointer then turns null, which missing(), missingAll() and cleanup() rely on.
    QPointer<MediaSession> session;
    std::unique_ptr<QSignalSpy> joined;
    // The spies belong to the record and not to the session, so their counts can still be read
    // after the session is deleted.
    std::unique_ptr<QSignalSpy> failed;
    std::unique_ptr<QSignalSpy> deviceNotices;
    // Written by the frameReady slot in add(), for camera pictures only. A sender that was never
    // seen reads as 0.
    QHash<QString, qint64> lastFrameMs; // by sender
};

// Qt Test runs init() and cleanup() around each data row, so each one has its own Janus and its
// own participants. That is why the tests can expect exact session counts from the server.
class MediaSessionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void meeting_data();
    void meeting();
    void serverGoesAway();
    void serverHangsUpConnections();
    void roomDestroyed();
    void refused_data();
    void refused();
    void missingDevices_data();
    void missingDevices();
    void screenShare();

private:
    // The returned pointer is owned by people_ and is valid until cleanup(). tweak changes the
    // join just before the session starts.
    Participant* add(const Sender& who, const QString& tok, qint64 room, const QString& server,
                     const std::function<void(MediaJoin&)>& tweak = {});
    MediaJoin joinFor(const Participant& p, qint64 room, const QString& server) const;
    // What receiver still misses of sender (empty when it sees and hears it).
    QString missing(const Participant& receiver, const Participant& sender) const;
    // A text rather than a bool, so that a comparison that times out prints who misses what.
    QString missingAll() const;
    // A room with n participants; the last one's join can be changed.
    bool startMeeting(int n, const std::function<void(MediaJoin&)>& tweakLast = {});

    ZqMediaCreateSession create_ = nullptr;
    ZqMediaProbeDevices probeDevices_ = nullptr;
    ZqMediaHoldDeviceProbe holdProbe_ = nullptr;
    // Set by startMeeting() for roomDestroyed(); refused() makes a room of its own and leaves this
    // alone.
    qint64 room_ = 0;
    std::unique_ptr<JanusRoomServer> janus_;
    // Held by pointer so that a record keeps its address when the vector grows: the frameReady
    // slots and the tests' references point into it.
    std::vector<std::unique_ptr<Participant>> people_;
};

// Fetches the library's entry points by name. When a check here fails, Qt Test runs none of the
// test functions, so they can call the three pointers without checking them.
void MediaSessionTest::initTestCase()
{
    const QString lib = qEnvironmentVariable("ZQ_TEST_BIN_DIR") + "/libzqmeetingmedia.so";
    // RTLD_NOW resolves the library's functions at once, so an unresolved one fails here with
    // dlerror() and not in the middle of a meeting. The handle stays open because the function
    // pointers are used until the process ends.
    void* handle = dlopen(lib.toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(handle, dlerror());
    create_ = reinterpret_cast<ZqMediaCreateSession>(dlsym(handle, ZQ_MEDIA_CREATE_SESSION));
    QVERIFY(create_);
    probeDevices_ = reinterpret_cast<ZqMediaProbeDevices>(dlsym(handle, ZQ_MEDIA_PROBE_DEVICES));
    QVERIFY(probeDevices_);
    holdProbe_ = reinterpret_cast<ZqMediaHoldDeviceProbe>(dlsym(handle, ZQ_MEDIA_HOLD_DEVICE_PROBE));
    QVERIFY(holdProbe_);
}

void MediaSessionTest::init()
{
    janus_ = std::make_unique<JanusRoomServer>();
    QString error;
    QVERIFY2(janus_->start(&error), qPrintable(error));
}

void MediaSessionTest::cleanup()
{
    // A missingDevices row that fails halfway returns with the probe still held, and the hold
    // would otherwise carry over into the next test.
    holdProbe_(false);
    // Sessions go before their records, because the frameReady slot writes into the record through
    // a raw pointer. Deleting a session that is already gone deletes null, which does nothing.
    for (auto& p : people_)
        delete p->session.data();
    people_.clear();
    // Janus goes last, so the sessions still have a server while they are being deleted.
    janus_.reset();
}

// The ordinary join: a test source instead of real devices, with the sender's own colour and tone,
// in a small picture at a low rate so that four sessions fit on one machine. Tests that need
// something else change it through add()'s tweak.
MediaJoin MediaSessionTest::joinFor(const Participant& p, qint64 room, const QString& server) const
{
    MediaJoin j;
    j.server = server;
    j.room = room;
    j.token = p.token;
    j.participantId = p.who.id;
    j.micOn = true;
    j.cameraOn = true;
    j.test.enabled = true;
    j.test.colour = p.who.colour;
    j.test.toneHz = p.who.tone;
    j.videoSize = QSize(320, 180);
    j.fps = 15;
    j.headless = true;
    return j;
}

Participant* MediaSessionTest::add(const Sender& who, const QString& tok, qint64 room, const QString& server,
                                   const std::function<void(MediaJoin&)>& tweak)
{
    auto p = std::make_unique<Participant>();
    p->who = who;
    p->token = tok;
    p->session = create_(nullptr);
    // The spies and the frame slot are attached before start(), so a signal sent during start()
    // itself is counted too.
    p->joined = std::make_unique<QSignalSpy>(p->session.data(), &MediaSession::joined);
    p->failed = std::make_unique<QSignalSpy>(p->session.data(), &MediaSession::failed);
    Participant* raw = p.get();
    // With the session as context the connection ends with it. Screen pictures are left out, so
    // lastFrameMs tells about the camera alone.
    QObject::connect(p->session.data(), &MediaSession::frameReady, p->session.data(),
                     [raw](const QString& id, bool screen) {
                         if (!screen)
                             raw->lastFrameMs.insert(id, nowMs());
                     });
    p->deviceNotices = std::make_unique<QSignalSpy>(p->session.data(), &MediaSession::deviceNotice);
    MediaJoin join = joinFor(*p, room, server);
    if (tweak)
        tweak(join);
    p->session->start(join);
    // Moving the unique_ptr does not move the record, so raw, which the slot above has captured,
    // stays valid.
    people_.push_back(std::move(p));
    return raw;
}

// Checks the feed list, the picture and the sound separately and names each one that fails, as in
// "p2 from p1: no picture, tone 0 Hz; ".
QString MediaSessionTest::missing(const Participant& r, const Participant& s) const
{
    // A deleted receiver can miss nothing.
    if (!r.session)
        return QString();
    QStringList out;
    if (!r.session->remoteParticipants().contains(s.who.id))
        out << "no feed";
    if (!nearColour(r.session->remoteFrame(s.who.id, false), s.who.colour))
        out << "no picture";
    if (!nearTone(r.session->audioFrequency(s.who.id), s.who.tone))
        out << QString("tone %1 Hz").arg(r.session->audioFrequency(s.who.id));
    return out.isEmpty() ? QString() : QString("%1 from %2: %3; ").arg(r.who.id, s.who.id, out.join(", "));
}

// Goes through each ordered pair of different participants whose sessions both exist: four
// participants make 12 pairs, and after one is deleted 6 are left.
QString MediaSessionTest::missingAll() const
{
    QString out;
    for (const auto& r : people_)
        for (const auto& s : people_)
            if (r != s && r->session && s->session)
                out += missing(*r, *s);
    return out;
}

// Returns once the joins have been started, not when they are complete: callers wait for joined or
// for missingAll() to become empty. The tokens and the room must exist before the first session
// starts, or the server would refuse it.
bool MediaSessionTest::startMeeting(int n, const std::function<void(MediaJoin&)>& tweakLast)
{
    QStringList tokens;
    for (int i = 0; i < n; ++i) {
        tokens << token();
        if (!janus_->addToken(tokens.last()))
            return false;
    }
    const qint64 room = janus_->createRoom(tokens);
    if (!room)
        return false;
    room_ = room;
    // A null tweak becomes an empty function, which add() skips, so only the last participant's
    // join is changed.
    for (int i = 0; i < n; ++i)
        add(senders[i], tokens[i], room, janus_->server(), i == n - 1 ? tweakLast : nullptr);
    return true;
}

void MediaSessionTest::meeting_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("two") << 2;
    QTest::newRow("four") << 4;
}

void MediaSessionTest::meeting()
{
    QFETCH(int, count);
    QVERIFY(startMeeting(count));
    for (auto& p : people_)
        QTRY_COMPARE_WITH_TIMEOUT(p->joined->count(), 1, 20000);
    // missingAll() is evaluated again on each try while events keep running; the limit is longer
    // than for joining because the media has to connect and decode in all directions first.
    QTRY_COMPARE_WITH_TIMEOUT(missingAll(), QString(), 45000);
    for (auto& p : people_)
        QCOMPARE(p->failed->count(), 0);
    if (!qEnvironmentVariableIsEmpty("ZQ_MEDIA_SAVE_FRAME"))
        people_[1]->session->remoteFrame("p1", false).save(qEnvironmentVariable("ZQ_MEDIA_SAVE_FRAME"));

    // Participants are added in the order of senders[], so the first one is "p1", the id used in
    // the lookups below.
    Participant& first = *people_[0];
    Participant& other = *people_[1];
    // Mic off: the others hear nothing from it, and hear it again once it is back on.
    first.session->setMicOn(false);
    QTRY_COMPARE_WITH_TIMEOUT(other.session->audioFrequency("p1"), 0.0, 10000);
    first.session->setMicOn(true);
    QTRY_VERIFY_WITH_TIMEOUT(nearTone(other.session->audioFrequency("p1"), first.who.tone), 10000);

    // Camera off: no more pictures reach anyone, nor its own preview.
    QTRY_VERIFY_WITH_TIMEOUT(!first.session->localFrame().isNull(), 10000);
    first.session->setCameraOn(false);
    // There is no waiting here on purpose: the preview must be gone by the time setCameraOn(false)
    // returns.
    QVERIFY(first.session->localFrame().isNull());
    // Milliseconds since anybody else last got a camera picture from this sender. The newest
    // arrival counts, so one receiver that still gets pictures keeps the value low.
    auto quietFor = [this](const QString& from) {
        qint64 latest = 0;
        for (auto& p : people_)
            if (p->who.id != from)
                latest = qMax(latest, p->lastFrameMs.value(from));
        return nowMs() - latest;
    };
    // At 15 frames a second a picture is due about every 67 ms, so 1500 ms without one is some 22
    // pictures and not just a hiccup.
    QTRY_VERIFY_WITH_TIMEOUT(quietFor("p1") > 1500, 10000);
    QVERIFY(first.session->localFrame().isNull());
    // Taken before the camera is switched on, so that a picture from before the pause cannot pass
    // for a new one.
    const qint64 cameraBack = nowMs();
    first.session->setCameraOn(true);
    QTRY_VERIFY_WITH_TIMEOUT(other.lastFrameMs.value("p1") > cameraBack, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!first.session->localFrame().isNull(), 10000);
    // The others kept their pictures all along.
    QVERIFY(quietFor(people_.back()->who.id) < 1500);

    // A participant whose session is deleted leaves everyone else's list.
    const QString gone = people_.back()->who.id;
    // This also clears the QPointer, so the loops below skip the participant while its spies stay
    // readable.
    delete people_.back()->session.data();
    for (auto& p : people_)
        if (p->session)
            QTRY_VERIFY_WITH_TIMEOUT(!p->session->remoteParticipants().contains(gone), 10000);

    // Stopped sessions leave nothing behind on the server.
    for (auto& p : people_)
        if (p->session)
            p->session->stop();
    // The count covers the whole server, so the session that was deleted without stop() must have
    // gone as well.
    QTRY_COMPARE_WITH_TIMEOUT(janus_->sessionCount(), 0, 10000);
    for (auto& p : people_)
        QCOMPARE(p->failed->count(), 0);
}

void MediaSessionTest::serverGoesAway()
{
    QVERIFY(startMeeting(2));
    for (auto& p : people_)
        QTRY_COMPARE_WITH_TIMEOUT(p->joined->count(), 1, 20000);
    // The engine may drop the session in its failed() slot.
    Participant& dropper = *people_[0];
    // Connected after the spy, and Qt calls slots in the order of connection, so the failure is
    // recorded before the session is deleted. The session has to cope with being deleted while it
    // emits.
    QObject::connect(dropper.session.data(), &MediaSession::failed, dropper.session.data(),
                     [&dropper] { delete dropper.session.data(); });
    janus_->kill();
    for (auto& p : people_) {
        QTRY_COMPARE_WITH_TIMEOUT(p->failed->count(), 1, 15000);
        QCOMPARE(p->failed->first().at(0).toString(), disconnectedText);
    }
    QVERIFY(dropper.session.isNull());
}

// The server hangs up a connection whose checks failed (a starved machine, a network that
// changed): the session connects again, twice per connection, and only then fails.
void MediaSessionTest::serverHangsUpConnections()
{
    QVERIFY(startMeeting(2));
    for (auto& p : people_)
        QTRY_COMPARE_WITH_TIMEOUT(p->joined->count(), 1, 20000);
    // hangUp() counts real peer connections, so the media must flow both ways before the first one
    // is cut.
    QTRY_COMPARE_WITH_TIMEOUT(missingAll(), QString(), 45000);
    Participant& first = *people_[0];
    Participant& other = *people_[1];
    // Waits for a picture that came more than 500 ms after the call and for a complete meeting.
    // The margin keeps pictures still on their way from the old connection from counting as a
    // recovery: when called at 10000, a picture at 10400 is not enough.
    auto seesAgain = [&](Participant& viewer, const Participant& sender) {
        const qint64 since = nowMs();
        return QTest::qWaitFor(
            [&] { return viewer.lastFrameMs.value(sender.who.id) > since + 500 && missingAll().isEmpty(); },
            30000);
    };
    // The publisher's connection, twice: both times the other sees it again.
    for (int round = 1; round <= 2; ++round) {
        QCOMPARE(janus_->hangUp(first.who.id, true), 1);
        QVERIFY2(seesAgain(other, first), qPrintable(QString("round %1: %2").arg(round).arg(missingAll())));
        QCOMPARE(first.failed->count(), 0);
    }
    // A subscription: the viewer subscribes again and sees the sender again.
    QVERIFY(janus_->hangUp(other.who.id, false) >= 1);
    QVERIFY2(seesAgain(other, first), qPrintable(missingAll()));
    QCOMPARE(other.failed->count(), 0);
    // A third hang-up of the same publisher is a failure of the meeting's media.
    QCOMPARE(janus_->hangUp(first.who.id, true), 1);
    QTRY_COMPARE_WITH_TIMEOUT(first.failed->count(), 1, 15000);
    QCOMPARE(first.failed->first().at(0).toString(), mediaFailedText);
    QCOMPARE(other.failed->count(), 0);
}

// The host ending the meeting destroys the room: that is the end, not a failure.
void MediaSessionTest::roomDestroyed()
{
    QVERIFY(startMeeting(2));
    // The room needs live peer connections, or its destruction would have nothing to hang up and
    // the check below would prove little.
    QTRY_COMPARE_WITH_TIMEOUT(missingAll(), QString(), 30000);
    // Spies can be neither copied nor moved, hence the pointers. They are in place before the room
    // is destroyed.
    std::vector<std::unique_ptr<QSignalSpy>> destroyed;
    for (auto& p : people_)
        destroyed.push_back(std::make_unique<QSignalSpy>(p->session.data(), &MediaSession::roomDestroyed));
    QVERIFY(janus_->destroyRoom(room_));
    for (auto& spy : destroyed)
        QTRY_COMPARE_WITH_TIMEOUT(spy->count(), 1, 10000);
    // Janus hangs up every peer connection of the room right after saying so; the admin
    // round trip lets those hangups arrive before the check.
    QCOMPARE(janus_->sessionCount(), 2);
    for (auto& p : people_) {
        QCOMPARE(p->failed->count(), 0);
        p->session->stop();
    }
    QTRY_COMPARE_WITH_TIMEOUT(janus_->sessionCount(), 0, 10000);
}

void MediaSessionTest::refused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("token unknown to the server") << "unknown" << refusedText;
    QTest::newRow("token not allowed in the room") << "notallowed" << refusedText;
    QTest::newRow("server unreachable") << "unreachable" << unreachableText;
    QTest::newRow("address not a WebSocket URL") << "badaddress" << unreachableText;
}

// Each row spoils one step of a join that startMeeting() would get right: "unknown" leaves the
// token out of both the server and the room, and "notallowed" registers it with the server but not
// with the room.
void MediaSessionTest::refused()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString allowed = token();
    QVERIFY(janus_->addToken(allowed));
    const qint64 room = janus_->createRoom({allowed});
    QVERIFY(room);
    QString tok = token();
    QString server = janus_->server();
    if (kind == "notallowed")
        QVERIFY(janus_->addToken(tok));
    if (kind == "unreachable") {
        // Listening for a moment yields a free port; once it is closed, the URL is well formed but
        // nobody answers there.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        server = QString("ws://127.0.0.1:%1/").arg(closed.serverPort());
        closed.close();
    }
    if (kind == "badaddress")
        server = "not a url";
    Participant* p = add(senders[0], tok, room, server);
    QTRY_COMPARE_WITH_TIMEOUT(p->failed->count(), 1, 20000);
    QCOMPARE(p->failed->first().at(0).toString(), reason);
    // The second argument is the detail of the failure, and it must not repeat the participant's
    // token.
    QVERIFY(!p->failed->first().at(1).toString().contains(tok));
    QCOMPARE(p->joined->count(), 0);
    // A join that was refused must not leave its Janus session open either.
    QTRY_COMPARE_WITH_TIMEOUT(janus_->sessionCount(), 0, 10000);
}

// What a device probe handed back, and where.
struct ProbeAnswer {
    int count = 0;
    // Each answer is and-ed into this, so a single one on another thread leaves it false. Without
    // an answer it stays true, which is why count is checked as well.
    bool onGuiThread = true;
    QList<MediaDevice> devices;
};

// A participant without camera or microphone still sends a picture saying so, and is told;
// so is one whose device probe has not answered (yet, or ever): its join never waits for it.
void MediaSessionTest::missingDevices_data()
{
    QTest::addColumn<bool>("probeAnswers");
    QTest::newRow("the probe answered") << true;
    QTest::newRow("the probe never answers") << false;
}

void MediaSessionTest::missingDevices()
{
    QFETCH(bool, probeAnswers);
    QObject receiver;
    ProbeAnswer answer;
    // The callback writes through into, so the ProbeAnswer must live as long as an answer can
    // still come.
    auto ask = [&](QObject* to, ProbeAnswer* into) {
        probeDevices_(to, [into](const QList<MediaDevice>& devices) {
            ++into->count;
            into->onGuiThread &= QThread::currentThread() == qApp->thread();
            into->devices = devices;
        });
    };
    // Held before asking, so that no answer can slip through first.
    if (!probeAnswers)
        holdProbe_(true);
    ask(&receiver, &answer);
    if (probeAnswers)
        QTRY_COMPARE_WITH_TIMEOUT(answer.count, 1, 20000);
    // While the probe is held the list is empty, all three flags stay false, and all three notices
    // are expected whatever the machine has.
    bool camera = false, microphone = false, speaker = false;
    for (const MediaDevice& d : answer.devices) {
        QVERIFY(!d.id.isEmpty());
        camera |= d.kind == MediaDevice::Camera;
        microphone |= d.kind == MediaDevice::Microphone;
        speaker |= d.kind == MediaDevice::Speaker;
    }
    if (camera && microphone && speaker)
        QSKIP("this machine has every kind of device; no fallback to see");
    // A receiver that is gone before the answer is not called.
    ProbeAnswer lost;
    {
        // The receiver dies at the end of this block while lost lives on, so a call made in spite
        // of that would show in lost.count at the end.
        QObject gone;
        ask(&gone, &lost);
    }
    // The second participant asks for real devices and a speaker.
    QVERIFY(startMeeting(2, [](MediaJoin& j) {
        j.test.enabled = false;
        j.headless = false;
    }));
    Participant& real = *people_[1];
    QTRY_COMPARE_WITH_TIMEOUT(real.joined->count(), 1, 20000);
    QStringList expected;
    if (!camera)
        expected << QString::fromUtf8("未检测到摄像头");
    if (!microphone)
        expected << QString::fromUtf8("未检测到麦克风");
    if (!speaker)
        expected << QString::fromUtf8("未检测到扬声器");
    // The different notices in sorted order, because neither their order nor a repeated notice
    // matters here.
    auto told = [&] {
        QStringList out;
        for (const auto& args : *real.deviceNotices)
            if (!out.contains(args.at(0).toString()))
                out << args.at(0).toString();
        out.sort();
        return out;
    };
    expected.sort();
    QTRY_COMPARE_WITH_TIMEOUT(told(), expected, 20000);
    if (!camera) {
        // The stand-in picture carries a text: more than one colour.
        QTRY_VERIFY_WITH_TIMEOUT(!people_[0]->session->remoteFrame("p2", false).isNull(), 20000);
        const QImage seen = people_[0]->session->remoteFrame("p2", false);
        if (!qEnvironmentVariableIsEmpty("ZQ_MEDIA_SAVE_FRAME"))
            seen.save(qEnvironmentVariable("ZQ_MEDIA_SAVE_FRAME") + ".nocamera.png");
        // Samples every second pixel both ways and drops the low four bits of each channel, so
        // that coding noise does not count as colours: 0x21 and 0x2f both become 0x20.
        QSet<QRgb> colours;
        for (int y = 0; y < seen.height(); y += 2)
            for (int x = 0; x < seen.width(); x += 2)
                colours.insert(seen.pixel(x, y) & 0xf0f0f0);
        QVERIFY2(colours.size() > 2, "the stand-in picture is one flat colour");
    }
    if (!probeAnswers) {
        // The whole meeting went by without an answer; let go, it comes, once.
        QCOMPARE(answer.count, 0);
        holdProbe_(false);
        QTRY_COMPARE_WITH_TIMEOUT(answer.count, 1, 20000);
    }
    QVERIFY(answer.onGuiThread);
    // Gives a second answer that is already queued the chance to arrive before the count is
    // checked.
    QCoreApplication::processEvents();
    QCOMPARE(answer.count, 1);
    QCOMPARE(lost.count, 0);
}

void MediaSessionTest::screenShare()
{
    const QByteArray display = qgetenv("DISPLAY");
    QVERIFY(startMeeting(2));
    for (auto& p : people_)
        QTRY_COMPARE_WITH_TIMEOUT(p->joined->count(), 1, 20000);
    Participant& sharer = *people_[0];
    Participant& viewer = *people_[1];
    // Without a display the share must be refused and must leave no state behind; this much is
    // checked before the rest is skipped.
    if (display.isEmpty()) {
        QVERIFY(!sharer.session->startScreenShare());
        QVERIFY(!sharer.session->sharingScreen());
        QSKIP("no X11 display: only the refusal to share was checked");
    }
    // Both spies are in place before sharing starts, so neither signal can be missed.
    QSignalSpy added(viewer.session.data(), &MediaSession::feedAdded);
    QSignalSpy removed(viewer.session.data(), &MediaSession::feedRemoved);
    QVERIFY(sharer.session->startScreenShare());
    QVERIFY(sharer.session->sharingScreen());
    QTRY_VERIFY_WITH_TIMEOUT(added.contains(QVariantList{"p1", true}), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!viewer.session->remoteFrame("p1", true).isNull(), 20000);
    const QImage screen = viewer.session->remoteFrame("p1", true);
    // The limit holds for the picture the viewer gets, however large the shared screen is.
    QVERIFY2(screen.width() <= 1280 && screen.height() <= 720,
             qPrintable(QString("%1x%2").arg(screen.width()).arg(screen.height())));
    if (!qEnvironmentVariableIsEmpty("ZQ_MEDIA_SAVE_FRAME"))
        screen.save(qEnvironmentVariable("ZQ_MEDIA_SAVE_FRAME") + ".screen.png");
    sharer.session->stopScreenShare();
    QVERIFY(!sharer.session->sharingScreen());
    QTRY_VERIFY_WITH_TIMEOUT(removed.contains(QVariantList{"p1", true}), 10000);
    QVERIFY(viewer.session->remoteFrame("p1", true).isNull());
    // The camera feed stays.
    QVERIFY(viewer.session->remoteParticipants().contains("p1"));
    // A picture already held would prove nothing, so one that arrives after the share has ended is
    // required.
    const qint64 since = nowMs();
    QTRY_VERIFY_WITH_TIMEOUT(viewer.lastFrameMs.value("p1") > since, 10000);
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QString why;
    // Checked before any test runs, because without a usable interface no media connection can
    // form. Exit code 77 is a common convention for a skipped test.
    if (!ensureIceInterface(&why)) {
        std::fprintf(stderr, "media_session SKIPPED: %s\n", qPrintable(why));
        return 77;
    }
    MediaSessionTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mediasession.moc"
