#pragma once

// MediaSession over a Janus VideoRoom: one publisher handle for camera and microphone, one
// for a screen share, one subscriber handle per remote feed. Signalling lives on the Qt
// thread (JanusLink); every pipeline lives on the session's GStreamer thread (GstWorker).

#include "mediasession.h"

#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <memory>

class GstWorker;
class JanusLink;
class MediaStore;
class StageClock;
class WebRtcPeer;
struct PeerCallbacks;

class JanusMediaSession : public MediaSession {
    Q_OBJECT

public:
    explicit JanusMediaSession(QObject* parent = nullptr);
    ~JanusMediaSession() override;

    void start(const MediaJoin& join) override;
    void stop() override;
    void setMicOn(bool on) override;
    void setCameraOn(bool on) override;
    bool startScreenShare() override;
    void stopScreenShare() override;
    bool sharingScreen() const override { return sharing_; }
    QImage localFrame() const override;
    QImage remoteFrame(const QString& participantId, bool screen) const override;
    QStringList remoteParticipants() const override;
    double audioFrequency(const QString& participantId) const override;

private:
    struct Publisher {
        qint64 handle = 0;
        WebRtcPeer* peer = nullptr; // used and deleted on the GStreamer thread only
        bool published = false;
    };
    struct Feed {
        QString participantId;
        bool screen = false;
        qint64 handle = 0;
        WebRtcPeer* peer = nullptr;
    };

    void onReady();
    void onLost(bool connectedBefore, bool refused, const QString& detail);
    void onHandleEvent(qint64 handle, const QJsonObject& msg);
    void onPublisherEvent(Publisher& pub, bool screen, const QJsonObject& msg);
    void onSubscriberEvent(qint64 feedId, const QJsonObject& msg);
    void joinAsPublisher(Publisher& pub, bool screen);
    void publish(Publisher& pub, bool screen);
    void addFeeds(const QJsonArray& publishers);
    void removeFeed(qint64 feedId);
    void destroyPeer(WebRtcPeer*& peer);
    PeerCallbacks callbacksFor(qint64 handle);
    void onLocalDescription(qint64 handle, const QString& type, const QString& sdp);
    void onFrame(const QString& key);
    // What a handle carries, for the stage log.
    QString labelOf(qint64 handle) const;
    void attachScreen();
    void fail(const QString& reason, const QString& detail);
    void teardown();

    MediaJoin join_;
    bool started_ = false;
    bool stopped_ = false;
    bool joinedSignalled_ = false;
    bool destroyedSignalled_ = false;
    bool micOn_ = false;
    bool cameraOn_ = false;
    bool sharing_ = false;
    bool firstRemoteFrame_ = false;
    // Connections made again after the media server hung them up (see onPublisherEvent).
    int publishAgainCount_ = 0;
    bool publishingAgain_ = false;
    QHash<qint64, int> subscribeAgainCount_; // by Janus feed id
    qint64 privateId_ = 0;
    std::shared_ptr<StageClock> stages_;
    JanusLink* link_ = nullptr;
    std::unique_ptr<GstWorker> worker_;
    std::shared_ptr<MediaStore> store_;
    Publisher main_;
    Publisher screen_;
    QMap<qint64, Feed> feeds_; // by Janus feed id
};
