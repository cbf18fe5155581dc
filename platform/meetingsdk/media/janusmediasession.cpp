/*
 * Takes part in a Janus video room: one publisher for camera and microphone, a second one for a
 * shared screen, and one subscription per remote feed. start() opens the link, then attach, join
 * and publish follow from each other's answers; the peer's offer goes to Janus from
 * onLocalDescription(), and the first answer emits joined(). State lives on this object's thread,
 * while WebRtcPeer calls and deletions are posted to worker_ and results return through the
 * store's post(). teardown() is the common end of stop(), failure and removal, and a session
 * cannot be started again.
 */
#include "janusmediasession.h"

#include "gstworker.h"
#include "januslink.h"
#include "mediastore.h"
#include "stageclock.h"
#include "webrtcpeer.h"

#include <QDebug>
#include <QJsonArray>
#include <QTimer>

namespace {
// Part of the display name sent to Janus and of the store key, so the sending side and the parsing
// in addFeeds() and onFrame() must agree on it.
const char* const screenSuffix = ":screen";
// Joining (socket, session, room, our offer answered) takes well under a second on a
// working server; past this the server is taken as unreachable.
constexpr int joinTimeoutMs = 20000;
// New connections after the server hung one up, per publisher and per subscription.
constexpr int maxPublishAgain = 2;

// Participant "u7" has the key "u7" for the camera and "u7:screen" for the screen. The empty key
// stands for our own camera picture.
QString frameKey(const QString& participantId, bool screen)
{
    return screen ? participantId + screenSuffix : participantId;
}

// "abcdef12" is logged as "abcd…".
QString maskedToken(const QString& token)
{
    return token.left(4) + QString::fromUtf8("…");
}

// Reasons handed to failed(), in this order: the server was not reached or joining took too long;
// an open connection was lost; the session, attach or join was refused; our own publishing broke
// down.
const QString unreachable = QString::fromUtf8("无法连接媒体服务器");
const QString disconnected = QString::fromUtf8("与媒体服务器的连接已断开");
const QString refusedText = QString::fromUtf8("媒体服务器拒绝入会");
const QString mediaFailed = QString::fromUtf8("媒体连接失败");
} // namespace

JanusMediaSession::JanusMediaSession(QObject* parent) : MediaSession(parent) {}

// Joins the worker thread before the members it uses go away. Nothing happens when the session
// never started or has already ended.
JanusMediaSession::~JanusMediaSession()
{
    stop();
}

// started_ is never reset, so a second call is ignored, even after stop().
void JanusMediaSession::start(const MediaJoin& join)
{
    if (started_)
        return;
    started_ = true;
    join_ = join;
    // Kept apart from join_ because the setters change them later, and publish() needs the current
    // values when it builds a new connection.
    micOn_ = join.micOn;
    cameraOn_ = join.cameraOn;
    stages_ = std::make_shared<StageClock>();
    stages_->mark("start");
    store_ = std::make_shared<MediaStore>(this);
    worker_ = std::make_unique<GstWorker>();
    link_ = new JanusLink(this);
    connect(link_, &JanusLink::ready, this, &JanusMediaSession::onReady);
    connect(link_, &JanusLink::lost, this, &JanusMediaSession::onLost);
    connect(link_, &JanusLink::handleEvent, this, &JanusMediaSession::onHandleEvent);
    qInfo().noquote() << "media: joining room" << join.room << "at" << join.server << "as"
                      << join.participantId << "token" << maskedToken(join.token);
    // Success does not cancel the timer; the two flags make it harmless then. With this as context
    // it dies with the session.
    QTimer::singleShot(joinTimeoutMs, this, [this] {
        if (!stopped_ && !joinedSignalled_)
            fail(unreachable, "no answer from the media server within 20 s");
    });
    link_->open(join.server, join.token, stages_);
}

void JanusMediaSession::onReady()
{
    stages_->mark("session created");
    link_->attach(
        [this](qint64 handle) {
            stages_->mark("publisher attached");
            // Stored before the join is sent, since onHandleEvent() recognises the answer by this
            // handle.
            main_.handle = handle;
            joinAsPublisher(main_, false);
            // Picks up a share requested before the publisher had a handle; startScreenShare()
            // only set the flag then.
            if (sharing_)
                attachScreen();
        },
        [this](const QString& detail) { fail(refusedText, detail); });
}

void JanusMediaSession::joinAsPublisher(Publisher& pub, bool screen)
{
    const QString display = screen ? join_.participantId + screenSuffix : join_.participantId;
    link_->message(pub.handle, QJsonObject{{"request", "join"},
                                           {"ptype", "publisher"},
                                           {"room", join_.room},
                                           {"display", display},
                                           {"token", join_.token}});
}

void JanusMediaSession::onLost(bool connectedBefore, bool refused, const QString& detail)
{
    if (refused)
        fail(refusedText, detail);
    else
        fail(connectedBefore ? disconnected : unreachable, detail);
}

// Routes by handle. Handle 0 means "not attached yet" and matches nothing, because JanusLink does
// not forward sender 0. Events of a feed that was removed meanwhile fall through unused.
void JanusMediaSession::onHandleEvent(qint64 handle, const QJsonObject& msg)
{
    if (stopped_)
        return;
    if (handle == main_.handle) {
        onPublisherEvent(main_, false, msg);
        return;
    }
    if (handle == screen_.handle) {
        onPublisherEvent(screen_, true, msg);
        return;
    }
    for (auto it = feeds_.begin(); it != feeds_.end(); ++it) {
        // Leaves the loop right after the handler, which may have erased this entry and made the
        // iterator invalid.
        if (it->handle == handle) {
            onSubscriberEvent(it.key(), msg);
            return;
        }
    }
}

// Serves both publishers. Trouble with the screen ends just the share, while trouble with the main
// publisher can end the session.
void JanusMediaSession::onPublisherEvent(Publisher& pub, bool screen, const QJsonObject& msg)
{
    const QString kind = msg.value("janus").toString();
    const QJsonObject data = msg.value("plugindata").toObject().value("data").toObject();
    const QString what = data.value("videoroom").toString();
    // Errors come in two forms: a core error with its own "error" object, and a plugin event whose
    // data holds error_code and a text.
    if (kind == "error" || data.contains("error_code")) {
        const QString detail =
            kind == "error"
                ? JanusLink::errorText(msg)
                : QString("%1 %2").arg(data.value("error_code").toInt()).arg(data.value("error").toString());
        // Until the first answer has arrived, an error on the main handle means we are not in the
        // room.
        if (!screen && !joinedSignalled_) {
            fail(refusedText, "publisher join refused: " + detail);
            return;
        }
        if (!screen && publishingAgain_) {
            fail(mediaFailed, "publishing again refused: " + detail);
            return;
        }
        // An error after joining, with no new connection being set up, is logged and the main
        // publisher carries on.
        qWarning().noquote() << "media:" << (screen ? "screen share" : "publisher") << "error" << detail;
        if (screen)
            stopScreenShare();
        return;
    }
    if (kind == "hangup") {
        const QString reason = msg.value("reason").toString();
        qWarning().noquote() << "media:" << (screen ? "screen share" : "publisher") << "hung up:" << reason;
        // A destroyed room hangs up every publisher: that is the end of the meeting, not a failure.
        if (screen || destroyedSignalled_)
            return;
        // The server gives up on a connection whose checks went unanswered for a few seconds,
        // which a machine short of CPU can cause ("ICE failed"); the participant is still in
        // the room, so a new connection is offered on the same handle, twice at most.
        if (publishAgainCount_ < maxPublishAgain) {
            // The count is never reset: hang-ups one and two each get a new connection, the third
            // in the session's lifetime fails it, however far apart they are.
            ++publishAgainCount_;
            qInfo().noquote()
                << QString("media: publishing again (%1 of %2)").arg(publishAgainCount_).arg(maxPublishAgain);
            // Must precede publish(), which returns early while a peer is set. The deletion is
            // queued ahead of the new peer's tasks, so the old pipeline is gone before the new one
            // is built.
            destroyPeer(pub.peer);
            pub.published = false;
            publishingAgain_ = true;
            publish(pub, false);
            return;
        }
        fail(mediaFailed, "publisher hangup: " + reason);
        return;
    }
    if (kind == "webrtcup") {
        // From here on, a publisher error is logged again instead of ending the session.
        if (!screen)
            publishingAgain_ = false;
        stages_->mark(screen ? "screen webrtcup" : "publisher webrtcup");
        qInfo().noquote() << "media:" << (screen ? "screen share" : "publisher") << "connected after"
                          << stages_->elapsedMs() << "ms";
        return;
    }
    if (kind != "event")
        return;
    if (what == "destroyed") {
        // Both publishers may report the end of the room; the signal is emitted once. Nothing is
        // torn down here, that is left to whoever handles the signal or to the destructor.
        if (!destroyedSignalled_) {
            destroyedSignalled_ = true;
            qInfo() << "media: room" << join_.room << "destroyed";
            emit roomDestroyed();
        }
        return;
    }
    if (what == "joined") {
        stages_->mark(QString("%1 joined, %2 publisher(s) listed")
                          .arg(screen ? "screen" : "publisher")
                          .arg(data.value("publishers").toArray().size()));
        // The screen publisher is told about the same feeds, so its list is not used.
        if (!screen) {
            privateId_ = data.value("private_id").toVariant().toLongLong();
            addFeeds(data.value("publishers").toArray());
        }
        publish(pub, screen);
        return;
    }
    // Janus tells a kicked publisher so before it hangs up; the hang-up is then no failure.
    if (what == "event" && data.value("leaving").toString() == "ok" &&
        data.value("reason").toString() == "kicked") {
        if (screen) {
            stopScreenShare();
            return;
        }
        qInfo() << "media: removed from room" << join_.room;
        // Torn down before the signal; the link is cut by then and the hang-up that follows cannot
        // reach this object.
        teardown();
        emit removedFromRoom();
        return;
    }
    if (what == "event" && !screen) {
        if (data.contains("publishers"))
            addFeeds(data.value("publishers").toArray());
        // These fields hold a feed id when they concern somebody else: "leaving": 42 removes feed
        // 42. For ourselves the value is the string "ok", which isDouble() filters out.
        for (const char* field : {"unpublished", "leaving", "kicked"}) {
            const QJsonValue v = data.value(field);
            if (v.isDouble())
                removeFeed(v.toVariant().toLongLong());
        }
    }
    const QJsonObject jsep = msg.value("jsep").toObject();
    // The peer can be gone already if the connection was dropped while the answer was on its way.
    if (jsep.value("type").toString() == "answer" && pub.peer) {
        stages_->mark(screen ? "screen answer" : "publisher answer");
        WebRtcPeer* peer = pub.peer;
        const QString sdp = jsep.value("sdp").toString();
        worker_->post([peer, sdp] { peer->setRemote("answer", sdp); });
        pub.published = true;
        // A later answer, after publishing again, does not repeat joined(). The flag also disarms
        // the join timeout.
        if (!screen && !joinedSignalled_) {
            joinedSignalled_ = true;
            qInfo() << "media: published in room" << join_.room << "after" << stages_->elapsedMs() << "ms";
            emit joined();
        }
    }
}

// Builds the peer for a handle that has joined and starts its pipeline on the worker. The settings
// are copied into the task, so the worker does not read this object's members.
void JanusMediaSession::publish(Publisher& pub, bool screen)
{
    if (pub.peer)
        return;
    PublishConfig config;
    config.screen = screen;
    config.test = join_.test;
    config.cameraId = join_.cameraId;
    config.microphoneId = join_.microphoneId;
    config.size = join_.videoSize;
    config.fps = join_.fps;
    config.micOn = micOn_;
    config.cameraOn = cameraOn_;
    // Callbacks may run on the worker while the session is going away. The weak store pointer lets
    // them drop their result, and self is looked at only inside the posted function, not on the
    // worker.
    QPointer<JanusMediaSession> self(this);
    std::weak_ptr<MediaStore> store = store_;
    config.notice = [self, store](const QString& text) {
        if (auto s = store.lock())
            s->post([self, text] {
                if (self && !self->stopped_) {
                    qInfo().noquote() << "media:" << text;
                    emit self->deviceNotice(text);
                }
            });
    };
    // Created here so that pub.peer is set at once and a repeated call finds it; the slow part,
    // building the pipeline, is posted.
    pub.peer = new WebRtcPeer(worker_->context(), store_, callbacksFor(pub.handle));
    WebRtcPeer* peer = pub.peer;
    worker_->post([peer, config, self, store] {
        QString error;
        if (!peer->publish(config, &error)) {
            qWarning().noquote() << "media: cannot publish:" << error;
            if (auto s = store.lock())
                s->post([self, error, screen = config.screen] {
                    if (!self || self->stopped_)
                        return;
                    // A share that cannot start ends alone; without the main pipeline there is
                    // nothing to stay in the room for.
                    if (screen)
                        self->stopScreenShare();
                    else
                        self->fail(mediaFailed, "publishing pipeline: " + error);
                });
        }
    });
}

// Makes the callbacks a peer uses to reach this session. They carry the handle rather than a
// Publisher or Feed, because those may be reset or removed before the posted function runs; the
// handle is then compared afresh.
PeerCallbacks JanusMediaSession::callbacksFor(qint64 handle)
{
    QPointer<JanusMediaSession> self(this);
    std::weak_ptr<MediaStore> weak = store_;
    auto post = [weak](auto f) {
        if (auto s = weak.lock())
            s->post(std::move(f));
    };
    PeerCallbacks cb;
    cb.description = [self, handle, post](const QString& type, const QString& sdp) {
        post([self, handle, type, sdp] {
            if (self)
                self->onLocalDescription(handle, type, sdp);
        });
    };
    cb.candidate = [self, handle, post](int mline, const QString& candidate) {
        post([self, handle, mline, candidate] {
            if (self && !self->stopped_)
                self->link_->trickle(handle, QJsonObject{{"candidate", candidate}, {"sdpMLineIndex", mline}});
        });
    };
    // Tells Janus that no more candidates will follow.
    cb.gatheringDone = [self, handle, post] {
        post([self, handle] {
            if (self && !self->stopped_)
                self->link_->trickle(handle, QJsonObject{{"completed", true}});
        });
    };
    cb.error = [self, handle, post](const QString& detail) {
        post([self, handle, detail] {
            if (!self || self->stopped_)
                return;
            // The handle of a subscriber peer matches neither case, so its error changes nothing
            // here.
            if (handle == self->main_.handle)
                self->fail(mediaFailed, detail);
            else if (handle == self->screen_.handle)
                self->stopScreenShare();
        });
    };
    // Without the stage log, peers install none of the probes that feed it.
    if (mediaStages().isDebugEnabled())
        cb.stage = [stages = stages_](const QString& stage) { stages->mark(stage); };
    // Passes the key only; the picture itself is fetched from the store by localFrame() or
    // remoteFrame().
    cb.frame = [self, post](const QString& key) {
        post([self, key] {
            if (self)
                self->onFrame(key);
        });
    };
    return cb;
}

void JanusMediaSession::onLocalDescription(qint64 handle, const QString& type, const QString& sdp)
{
    if (stopped_)
        return;
    const QJsonObject jsep{{"type", type}, {"sdp", sdp}};
    stages_->mark(QString("%1 %2 sent").arg(labelOf(handle), type));
    // Publishers offer and send their description with "publish"; subscribers answer the server's
    // offer, and "start" makes the media flow.
    if (type == "offer")
        link_->message(handle, QJsonObject{{"request", "publish"}}, jsep);
    else
        link_->message(handle, QJsonObject{{"request", "start"}}, jsep);
}

// Name for the stage log. A handle that is no longer known is shown as its number.
QString JanusMediaSession::labelOf(qint64 handle) const
{
    if (handle == main_.handle)
        return "publisher";
    if (handle == screen_.handle)
        return "screen";
    for (const Feed& f : feeds_)
        if (f.handle == handle)
            return frameKey(f.participantId, f.screen);
    return QString::number(handle);
}

// Subscribes to the listed publishers that are new. Called with the list from joining, with later
// announcements, and by onSubscriberEvent() to subscribe afresh.
void JanusMediaSession::addFeeds(const QJsonArray& publishers)
{
    for (const QJsonValue& v : publishers) {
        const QJsonObject p = v.toObject();
        const qint64 id = p.value("id").toVariant().toLongLong();
        QString display = p.value("display").toString();
        // Janus may list a feed more than once, so an id already in feeds_ is skipped.
        if (!id || p.value("dummy").toBool() || feeds_.contains(id))
            continue;
        // "u7:screen" becomes participant "u7" with screen set; "u7" stays as it is.
        const bool screen = display.endsWith(screenSuffix);
        if (screen)
            display.chop(int(strlen(screenSuffix)));
        // Our own shared screen is listed like any other publisher. With the suffix removed its
        // name equals our id, and it is left out.
        if (display == join_.participantId || display.isEmpty())
            continue;
        // Entered with handle 0 before the attach is answered, so that a second announcement
        // meanwhile does not subscribe twice.
        feeds_.insert(id, Feed{display, screen, 0, nullptr});
        qInfo().noquote() << "media: subscribing to" << frameKey(display, screen);
        stages_->mark("subscribe " + frameKey(display, screen));
        link_->attach(
            [this, id](qint64 handle) {
                // Looked up again by id, since the feed may have left while the attach was under
                // way. The new handle then belongs to nobody and is given back.
                auto it = feeds_.find(id);
                if (it == feeds_.end() || stopped_) {
                    link_->detach(handle);
                    return;
                }
                it->handle = handle;
                stages_->mark(frameKey(it->participantId, it->screen) + " attached");
                QJsonObject body{{"request", "join"},
                                 {"ptype", "subscriber"},
                                 {"room", join_.room},
                                 {"streams", QJsonArray{QJsonObject{{"feed", id}}}},
                                 {"token", join_.token}};
                if (privateId_)
                    body.insert("private_id", privateId_);
                link_->message(handle, body);
            },
            [this, id](const QString& detail) {
                qWarning().noquote() << "media: cannot subscribe:" << detail;
                removeFeed(id);
            });
        // Announces the feed, not its picture: no media has arrived yet, and a refused
        // subscription is followed by feedRemoved().
        emit feedAdded(display, screen);
    }
}

void JanusMediaSession::onSubscriberEvent(qint64 feedId, const QJsonObject& msg)
{
    Feed& feed = feeds_[feedId];
    const QString kind = msg.value("janus").toString();
    const QJsonObject data = msg.value("plugindata").toObject().value("data").toObject();
    if (kind == "error" || data.contains("error_code")) {
        qWarning().noquote() << "media: subscription to" << frameKey(feed.participantId, feed.screen)
                             << "refused:" << data.value("error").toString() << JanusLink::errorText(msg);
        removeFeed(feedId);
        return;
    }
    if (kind == "hangup") {
        // A copy, because removeFeed() below erases the entry that feed refers to.
        const QString key = frameKey(feed.participantId, feed.screen);
        const QString reason = msg.value("reason").toString();
        qWarning().noquote() << "media: subscription to" << key << "hung up:" << reason;
        // As for the publisher: a fresh subscription, twice at most. "Close PC" is the server
        // closing it on purpose (the sender left); a feed that has gone by then anyway is
        // refused by the server and removed.
        int& again = subscribeAgainCount_[feedId];
        // The count is kept outside feeds_, so it survives the removal and limits the retries:
        // hang-ups one and two subscribe again, the third does not. A feed that is not retried
        // stays listed until a publisher event names it.
        if (reason != QLatin1String("Close PC") && again < maxPublishAgain) {
            ++again;
            qInfo().noquote() << "media: subscribing again to" << key;
            removeFeed(feedId);
            // The feed's Janus display is its frame key.
            addFeeds(QJsonArray{QJsonObject{{"id", feedId}, {"display", key}}});
        }
        return;
    }
    if (kind == "webrtcup")
        stages_->mark(frameKey(feed.participantId, feed.screen) + " webrtcup");
    const QJsonObject jsep = msg.value("jsep").toObject();
    if (jsep.value("type").toString() != "offer")
        return;
    stages_->mark(frameKey(feed.participantId, feed.screen) + " offer");
    // The first offer creates the peer; later offers on the same handle are handed to the existing
    // one.
    if (!feed.peer) {
        SubscribeConfig config;
        config.key = frameKey(feed.participantId, feed.screen);
        config.headless = join_.headless;
        config.speakerId = join_.speakerId;
        QPointer<JanusMediaSession> self(this);
        std::weak_ptr<MediaStore> store = store_;
        config.notice = [self, store](const QString& text) {
            if (auto s = store.lock())
                s->post([self, text] {
                    if (self && !self->stopped_)
                        emit self->deviceNotice(text);
                });
        };
        feed.peer = new WebRtcPeer(worker_->context(), store_, callbacksFor(feed.handle));
        WebRtcPeer* peer = feed.peer;
        worker_->post([peer, config] {
            QString error;
            if (!peer->subscribe(config, &error))
                qWarning().noquote() << "media: cannot receive" << config.key << error;
        });
    }
    WebRtcPeer* peer = feed.peer;
    const QString sdp = jsep.value("sdp").toString();
    // Queued after the subscribe task above, so the pipeline has been set up when the description
    // arrives.
    worker_->post([peer, sdp] { peer->setRemote("offer", sdp); });
}

// Safe to call twice for one id: the entry is erased first and an unknown id returns at once. When
// subscribing again, listeners see feedRemoved() followed by feedAdded() for the same participant.
void JanusMediaSession::removeFeed(qint64 feedId)
{
    auto it = feeds_.find(feedId);
    if (it == feeds_.end())
        return;
    const Feed feed = it.value();
    feeds_.erase(it);
    if (feed.handle)
        link_->detach(feed.handle);
    WebRtcPeer* peer = feed.peer;
    destroyPeer(peer);
    store_->dropFeed(frameKey(feed.participantId, feed.screen));
    qInfo().noquote() << "media:" << frameKey(feed.participantId, feed.screen) << "left";
    emit feedRemoved(feed.participantId, feed.screen);
}

// Clears the caller's pointer now and deletes on the worker. Tasks hold plain peer pointers, which
// works because the deletion is queued behind those already posted and no later task can get the
// pointer.
void JanusMediaSession::destroyPeer(WebRtcPeer*& peer)
{
    if (!peer)
        return;
    WebRtcPeer* doomed = peer;
    peer = nullptr;
    worker_->post([doomed] { delete doomed; });
}

void JanusMediaSession::onFrame(const QString& key)
{
    // Done before the early returns, so the key is cleared whether or not a signal follows.
    store_->clearPending(key);
    if (stopped_)
        return;
    if (key.isEmpty()) {
        // A picture still on its way when the camera was switched off is not announced.
        if (cameraOn_)
            emit localFrameReady();
        return;
    }
    const bool screen = key.endsWith(screenSuffix);
    const QString participantId = screen ? key.left(key.size() - int(strlen(screenSuffix))) : key;
    stages_->mark(key + " picture on the Qt thread");
    if (!firstRemoteFrame_) {
        firstRemoteFrame_ = true;
        qInfo().noquote() << "media: first remote picture after" << stages_->elapsedMs() << "ms";
    }
    emit frameReady(participantId, screen);
}

void JanusMediaSession::setMicOn(bool on)
{
    // Remembered even without a peer, so a change made before publishing takes effect in
    // publish().
    micOn_ = on;
    if (WebRtcPeer* peer = main_.peer)
        worker_->post([peer, on] { peer->setAudioOn(on); });
}

void JanusMediaSession::setCameraOn(bool on)
{
    cameraOn_ = on;
    // The empty key is our own picture. store_ is still null before start().
    if (!on && store_)
        store_->dropFeed(QString());
    // A peer implies a worker: teardown() clears the pointer before it resets worker_.
    if (WebRtcPeer* peer = main_.peer)
        worker_->post([peer, on] { peer->setVideoOn(on); });
}

// True means the request was accepted, not that the screen is visible to others; a later failure
// ends the share without failing the session. Capturing needs an X display, hence the check of
// DISPLAY.
bool JanusMediaSession::startScreenShare()
{
    if (!started_ || stopped_ || qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    if (sharing_)
        return true;
    // Set before attaching, because the attach callback gives the handle back when it finds the
    // flag cleared.
    sharing_ = true;
    if (main_.handle)
        attachScreen();
    return true;
}

void JanusMediaSession::attachScreen()
{
    if (screen_.handle)
        return;
    link_->attach(
        [this](qint64 handle) {
            // The share may have been stopped meanwhile. If it was stopped and started again, two
            // attaches are under way: the first answer is used and the second handle is detached.
            if (!sharing_ || stopped_ || screen_.handle) {
                link_->detach(handle);
                return;
            }
            screen_.handle = handle;
            joinAsPublisher(screen_, true);
        },
        [this](const QString& detail) {
            qWarning().noquote() << "media: cannot share the screen:" << detail;
            sharing_ = false;
        });
}

void JanusMediaSession::stopScreenShare()
{
    if (!sharing_)
        return;
    sharing_ = false;
    // Unpublish and leave must go out while the handle still exists, so detach comes last.
    if (screen_.handle && !stopped_) {
        link_->message(screen_.handle, QJsonObject{{"request", "unpublish"}});
        link_->message(screen_.handle, QJsonObject{{"request", "leave"}});
        link_->detach(screen_.handle);
    }
    if (worker_)
        destroyPeer(screen_.peer);
    // With the handle back at 0, late events of the old share match nothing and a new share can
    // attach.
    screen_ = Publisher();
}

QImage JanusMediaSession::localFrame() const
{
    // The flag is tested too, so no picture is returned while the camera is off.
    return store_ && cameraOn_ ? store_->frame(QString()) : QImage();
}

QImage JanusMediaSession::remoteFrame(const QString& participantId, bool screen) const
{
    return store_ ? store_->frame(frameKey(participantId, screen)) : QImage();
}

// Someone with both camera and screen has two feeds but appears once: "u7" and "u7:screen" give a
// single "u7".
QStringList JanusMediaSession::remoteParticipants() const
{
    QStringList out;
    for (const Feed& f : feeds_)
        if (!out.contains(f.participantId))
            out.append(f.participantId);
    return out;
}

double JanusMediaSession::audioFrequency(const QString& participantId) const
{
    return store_ ? store_->frequency(participantId) : 0.0;
}

// The first failure wins; later ones find stopped_ set. The signal comes after teardown, so its
// receivers see a session that has already ended.
void JanusMediaSession::fail(const QString& reason, const QString& detail)
{
    if (stopped_)
        return;
    qWarning().noquote() << "media:" << reason << "-" << detail;
    teardown();
    emit failed(reason, detail);
}

// A deliberate end: neither failed() nor any other signal of its own is emitted.
void JanusMediaSession::stop()
{
    if (!started_ || stopped_)
        return;
    qInfo() << "media: leaving room" << join_.room;
    teardown();
}

void JanusMediaSession::teardown()
{
    // Set first, so that functions already posted to this thread find it and do nothing.
    stopped_ = true;
    if (store_)
        store_->detach();
    QList<qint64> handles;
    for (qint64 h : {screen_.handle, main_.handle})
        if (h)
            handles.append(h);
    // Gathered before the structures below are reset; from then on this list is what owns the
    // peers. Null entries are harmless to delete.
    QList<WebRtcPeer*> peers{main_.peer, screen_.peer};
    for (const Feed& f : feeds_) {
        if (f.handle)
            handles.append(f.handle);
        peers.append(f.peer);
    }
    if (link_) {
        // Cut off before closing, so that nothing from the link comes back as a loss.
        link_->disconnect(this);
        link_->close(handles);
        // Not deleted directly, because teardown() may be running inside one of the link's signals
        // or reply callbacks.
        link_->deleteLater();
        link_ = nullptr;
    }
    main_ = Publisher();
    screen_ = Publisher();
    feeds_.clear();
    sharing_ = false;
    if (worker_) {
        // Waits for the worker: tasks already queued run first, then the peers are deleted on the
        // thread that used them, then the thread ends. After this no peer exists that could call
        // back.
        worker_->finish([peers] {
            for (WebRtcPeer* p : peers)
                delete p;
        });
        worker_.reset();
    }
}
