#pragma once

// One webrtcbin in its own pipeline: the camera/microphone publisher, the screen-share
// publisher or the subscriber of one remote feed. Created, driven and destroyed on the
// GStreamer thread; its callbacks come from GStreamer's threads and must only hand their
// results on (MediaStore::post).

#include "mediasession.h"
#include "mediastore.h"

#include <QSize>
#include <functional>
#include <memory>

typedef struct _GMainContext GMainContext;
typedef struct _GstElement GstElement;
typedef struct _GSource GSource;

struct PeerCallbacks {
    std::function<void(const QString& type, const QString& sdp)> description;
    std::function<void(int mline, const QString& candidate)> candidate;
    std::function<void()> gatheringDone;
    std::function<void(const QString& detail)> error;
    // A stage of the join was reached (StageClock; any thread).
    std::function<void(const QString& stage)> stage;
    // A new picture of the feed (or of the preview, for a publisher) was stored.
    std::function<void(const QString& key)> frame;
};

struct PublishConfig {
    bool screen = false;
    MediaTestSources test;
    QString cameraId;
    QString microphoneId;
    QSize size = QSize(640, 360);
    int fps = 30;
    bool micOn = false;
    bool cameraOn = false;
    // Called (GStreamer thread) when a device is missing and its fallback is used.
    std::function<void(const QString& text)> notice;
};

struct SubscribeConfig {
    QString key; // the feed's key in the store
    bool headless = false;
    QString speakerId;
    std::function<void(const QString& text)> notice;
};

class WebRtcPeer {
public:
    WebRtcPeer(GMainContext* context, std::shared_ptr<MediaStore> store, PeerCallbacks callbacks);
    ~WebRtcPeer();
    WebRtcPeer(const WebRtcPeer&) = delete;
    WebRtcPeer& operator=(const WebRtcPeer&) = delete;

    // Builds and starts the pipeline; the offer follows through callbacks.description.
    bool publish(const PublishConfig& config, QString* error);
    // Builds and starts an empty receiving pipeline; setRemote() with the offer follows.
    bool subscribe(const SubscribeConfig& config, QString* error);
    // An answer (publisher) or an offer (subscriber, which then answers).
    void setRemote(const QString& type, const QString& sdp);

    void setAudioOn(bool on);
    void setVideoOn(bool on);

    struct Shared;

private:
    bool startPipeline(const QString& description, QString* error);
    void linkSource(GstElement* source, const char* into);

    GMainContext* context_;
    std::shared_ptr<MediaStore> store_;
    std::shared_ptr<Shared> shared_;
    GstElement* pipeline_ = nullptr;
    GstElement* webrtc_ = nullptr;
    GSource* busWatch_ = nullptr;
};
