#pragma once

// The engine's view of the media library (libzqmeetingmedia.so). The engine loads the
// library with dlopen at the first meeting and reaches it only through this header, so
// that the client's start-up never loads GStreamer.
//
// Threads: a MediaSession lives on the Qt thread that created it; its signals are emitted
// there, and none of its functions waits on media or signalling.

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>

struct MediaDevice {
    enum Kind { Camera, Microphone, Speaker };
    Kind kind = Camera;
    QString id;   // stable identifier to remember (the device's path or name)
    QString name; // shown to the user
};

// Test sources in place of devices (headless participants in tests and benchmarks).
struct MediaTestSources {
    bool enabled = false;
    quint32 colour = 0xff0000; // 0xRRGGBB of a solid picture
    double toneHz = 440.0;     // sine tone
};

struct MediaJoin {
    QString server;        // Janus WebSocket address, as the platform gave it
    qint64 room = 0;       // VideoRoom room
    QString token;         // per-join credential (Janus token and room admission)
    QString participantId; // our display in the room
    bool micOn = false;
    bool cameraOn = false;
    QString cameraId;     // "" = the first camera found
    QString microphoneId; // "" = the first microphone found
    QString speakerId;    // "" = the first speaker found
    MediaTestSources test;
    QSize videoSize = QSize(640, 360);
    int fps = 30;
    // Headless sessions play no sound and keep the received audio for audioFrequency().
    bool headless = false;
};

class MediaSession : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~MediaSession() override = default;

    // Connects, joins the room as a publisher and subscribes to every other publisher.
    virtual void start(const MediaJoin& join) = 0;
    // Tears down every handle and the Janus session, then closes the connection. Safe to
    // call more than once; after it no signal is emitted.
    virtual void stop() = 0;

    virtual void setMicOn(bool on) = 0;
    virtual void setCameraOn(bool on) = 0;
    // Shares the X11 screen as a second feed; false when there is no X11 display.
    virtual bool startScreenShare() = 0;
    virtual void stopScreenShare() = 0;
    virtual bool sharingScreen() const = 0;

    // The latest pictures (null QImage when none has arrived yet).
    virtual QImage localFrame() const = 0;
    virtual QImage remoteFrame(const QString& participantId, bool screen) const = 0;
    // Remote feeds that currently exist.
    virtual QStringList remoteParticipants() const = 0;
    // Headless sessions: the dominant frequency (Hz) of the audio received from a
    // participant over the last second, 0 when none.
    virtual double audioFrequency(const QString& participantId) const = 0;

signals:
    // Published and in the room.
    void joined();
    void feedAdded(const QString& participantId, bool screen);
    void feedRemoved(const QString& participantId, bool screen);
    // A new picture is available (coalesced: at most one pending per feed).
    void frameReady(const QString& participantId, bool screen);
    void localFrameReady();
    // The room was destroyed on the server: the meeting ended.
    void roomDestroyed();
    // The media server took us out of the room (the platform removed us from the meeting);
    // the session has stopped.
    void removedFromRoom();
    // The media server could not be reached, refused the join, or went away; the session
    // has stopped. reason is a text for the user; detail goes to the log.
    void failed(const QString& reason, const QString& detail);
    // A device that was asked for is missing and a fallback is used ("未检测到摄像头").
    void deviceNotice(const QString& text);
};

// Exported by libzqmeetingmedia.so (looked up with dlsym).
extern "C" {
// Starts, in the background, the work every process's first join would otherwise wait for,
// and a new look for devices; never waits itself. Creating a session does the first, later.
typedef void (*ZqMediaPrepare)();
typedef MediaSession* (*ZqMediaCreateSession)(QObject* parent);
// Looks for cameras, microphones and speakers on a thread of the library and hands the
// list to answer on receiver's thread (never when receiver is gone); never waits.
typedef void (*ZqMediaProbeDevices)(QObject* receiver, std::function<void(const QList<MediaDevice>&)> answer);
// Tests: while held, no probe answers and elements use their fallbacks, as in a process
// whose device monitor never answers.
typedef void (*ZqMediaHoldDeviceProbe)(bool held);
}
#define ZQ_MEDIA_PREPARE "zq_media_prepare"
#define ZQ_MEDIA_CREATE_SESSION "zq_media_create_session"
#define ZQ_MEDIA_PROBE_DEVICES "zq_media_probe_devices"
#define ZQ_MEDIA_HOLD_DEVICE_PROBE "zq_media_hold_device_probe"
