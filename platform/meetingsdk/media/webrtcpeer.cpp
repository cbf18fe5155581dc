/*
 * Drives webrtcbin for a publisher or a subscriber and turns its signals, promises and samples
 * into PeerCallbacks calls and MediaStore writes. A publisher's offer starts when webrtcbin asks
 * for negotiation; a subscriber's answer starts when setRemote() hands over an offer, and its
 * media branches are built as remote pads appear. The free handlers do not hold the WebRtcPeer:
 * each registration owns a boxed shared_ptr to Shared, which can therefore outlive the peer.
 * Handlers that call back or touch webrtcbin test its alive flag first, and the destructor lowers
 * that flag before it stops the pipeline.
 */
#include "webrtcpeer.h"

#include "mediadevices.h"

#include <QDebug>
#include <atomic>
#define GST_USE_UNSTABLE_API
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/rtp/rtp.h>
#include <gst/sdp/sdp.h>
#include <gst/video/video.h>
#include <gst/webrtc/webrtc.h>

// What the handlers may need once they run on GStreamer's threads. publish() and subscribe() fill
// in the name and the options before the pipeline starts, because the handlers read these plain
// fields without a lock.
struct WebRtcPeer::Shared {
    // description and candidate are called without a test for an empty function, so whoever
    // creates the peer must set both; error, gatheringDone, stage and frame are tested first and
    // may be left empty.
    PeerCallbacks cb;
    std::shared_ptr<MediaStore> store;
    // Goes from true to false once, in the destructor, and is never raised again.
    std::atomic<bool> alive{true};
    // A borrowed pointer: no reference is held through it, so it must not be used after the
    // pipeline is released.
    GstElement* webrtc = nullptr; // owned by the pipeline; valid while alive
    QString name;
    bool headless = false;
    QString speakerId;
    std::function<void(const QString&)> notice;
    // Set when a key frame request passes the encoder and cleared by the first key frame after it.
    // Atomic because the request and the encoded buffers can come on different threads.
    std::atomic<bool> keyFrameAsked{false};
};

namespace {
using SharedPtr = std::shared_ptr<WebRtcPeer::Shared>;

// GLib callbacks carry one raw pointer, so each registration gets its own heap copy of the
// shared_ptr. Every box must be paired with unbox or unboxNotify, or Shared is never freed.
SharedPtr* boxed(const SharedPtr& s)
{
    return new SharedPtr(s);
}
// Two functions free the same kind of box because GLib has two signatures: signal closures pass a
// second GClosure argument, while promises, probes and sources pass the data alone. The default
// argument does not change the function's type, so one cannot stand in for the other.
void unbox(gpointer data, GClosure* = nullptr)
{
    delete static_cast<SharedPtr*>(data);
}
void unboxNotify(gpointer data)
{
    delete static_cast<SharedPtr*>(data);
}

QString sdpText(GstWebRTCSessionDescription* desc)
{
    // The text is allocated by GStreamer; QString copies it, so it is freed here with g_free.
    gchar* text = gst_sdp_message_as_text(desc->sdp);
    QString out = QString::fromUtf8(text);
    g_free(text);
    return out;
}

// Appsink handlers keep the feed's key beside the shared state.
struct SinkBox {
    SharedPtr shared;
    QString key;
    // Belongs to one sink, so the first picture is marked once for each branch.
    bool first = true;
};

// Prefixes the stage with the peer's name, which keeps the stages of several peers apart in one
// log: "publisher playing" and "screen playing" are different texts to StageClock. A peer without
// a name is called "peer".
void markStage(const WebRtcPeer::Shared& shared, const QString& stage)
{
    if (shared.cb.stage)
        shared.cb.stage((shared.name.isEmpty() ? QString("peer") : shared.name) + " " + stage);
}

// Runs on the appsink's streaming thread for each decoded picture. It copies the pixels out,
// stores them under the feed's key and then calls frame if putFrame() returned true.
GstFlowReturn onVideoSample(GstAppSink* sink, gpointer data)
{
    auto* box = static_cast<SinkBox*>(data);
    // The pull returns null when the sink is at its end or stopped, hence the EOS answer.
    // Otherwise the sample is ours and must be released on every path.
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_EOS;
    GstVideoInfo info;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    // After the destructor has lowered alive, samples are still pulled and released but no longer
    // stored. A picture whose caps or memory cannot be read is skipped too, and the flow stays OK
    // so that the stream goes on.
    if (box->shared->alive && gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
        gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        // The view wraps the mapped memory without copying it, so the deep copy must be made
        // before the unmap. The format matches the RGBx caps in front of the sinks, and the stride
        // is passed because rows may be padded.
        const QImage view(map.data, GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info),
                          GST_VIDEO_INFO_PLANE_STRIDE(&info, 0), QImage::Format_RGBX8888);
        const QImage copy = view.copy();
        gst_buffer_unmap(buffer, &map);
        if (box->first) {
            box->first = false;
            markStage(*box->shared, "first decoded picture");
        }
        if (box->shared->store->putFrame(box->key, copy) && box->shared->cb.frame)
            box->shared->cb.frame(box->key);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

// The headless counterpart for sound: the caps in front of this sink fix S16LE mono at 16000 Hz,
// which is why the bytes can be read as qint16.
GstFlowReturn onAudioSample(GstAppSink* sink, gpointer data)
{
    auto* box = static_cast<SinkBox*>(data);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_EOS;
    {
        GstStructure* s = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
        // Stays 0 if the caps carry no rate.
        int rate = 0;
        gst_structure_get_int(s, "rate", &rate);
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (box->shared->alive && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            // The size is in bytes and the store takes a count of samples: 640 bytes are 320
            // samples, or 20 ms at 16000 Hz.
            box->shared->store->putAudio(box->key, reinterpret_cast<const qint16*>(map.data),
                                         int(map.size / sizeof(qint16)), rate);
            gst_buffer_unmap(buffer, &map);
        }
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

// Finds the element named "sink" in the bin and gives it a handler with its own SinkBox. Both
// callers do this before the sink starts running, so the first sample already meets the handler. A
// bin without such an element is left alone.
void attachAppSink(GstElement* bin, const SharedPtr& shared, const QString& key, bool video)
{
    GstElement* sink = gst_bin_get_by_name(GST_BIN(bin), "sink");
    if (!sink)
        return;
    // The struct may live on the stack because appsink copies it; the box is handed over and freed
    // by the destroy function when the callbacks are released.
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = video ? onVideoSample : onAudioSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, new SinkBox{shared, key},
                               [](gpointer d) { delete static_cast<SinkBox*>(d); });
    gst_object_unref(sink);
}

// Called from the GMainContext that startPipeline() attached the watch to, not from a streaming
// thread. Warnings are only logged; errors also go to cb.error while the peer is alive.
gboolean onBusMessage(GstBus*, GstMessage* message, gpointer data)
{
    auto* shared = static_cast<SharedPtr*>(data)->get();
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR || GST_MESSAGE_TYPE(message) == GST_MESSAGE_WARNING) {
        GError* err = nullptr;
        gchar* debug = nullptr;
        const bool error = GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR;
        if (error)
            gst_message_parse_error(message, &err, &debug);
        else
            gst_message_parse_warning(message, &err, &debug);
        const QString text = QString("%1: %2 (%3)")
                                 .arg(QString::fromUtf8(GST_OBJECT_NAME(GST_MESSAGE_SRC(message))),
                                      QString::fromUtf8(err ? err->message : ""), QString::fromUtf8(debug));
        g_clear_error(&err);
        g_free(debug);
        qWarning().noquote() << "media:" << shared->name << (error ? "error" : "warning") << text;
        if (error && shared->alive && shared->cb.error)
            shared->cb.error(text);
    }
    // Keeps the watch installed; returning G_SOURCE_REMOVE would silence the bus after the first
    // message.
    return G_SOURCE_CONTINUE;
}

// Last step of a subscriber's negotiation: setRemote() with an offer leads to onRemoteSet, that to
// create-answer, and the finished promise to this function.
void onAnswerCreated(GstPromise* promise, gpointer data)
{
    // A copy, not a pointer into the box: the box belongs to the promise, and releasing the
    // promise below can free it.
    SharedPtr shared = *static_cast<SharedPtr*>(data);
    GstWebRTCSessionDescription* answer = nullptr;
    // The promise is already settled when its change function runs, so the wait does not block; it
    // tells a reply from an interrupted or expired promise. gst_structure_get returns a copy of
    // the description, which outlives the promise and must be freed by us.
    if (gst_promise_wait(promise) == GST_PROMISE_RESULT_REPLIED && gst_promise_get_reply(promise))
        gst_structure_get(gst_promise_get_reply(promise), "answer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION,
                          &answer, nullptr);
    gst_promise_unref(promise);
    if (!shared->alive)
        return;
    if (!answer) {
        if (shared->cb.error)
            shared->cb.error("webrtcbin created no answer");
        return;
    }
    markStage(*shared, "answer created");
    // The answer goes out before gathering starts, so its candidates follow it.
    shared->cb.description("answer", sdpText(answer));
    // No promise is passed, so the outcome of applying the local description is not reported back
    // here. Applying it is what lets candidate gathering begin.
    g_signal_emit_by_name(shared->webrtc, "set-local-description", answer, nullptr);
    gst_webrtc_session_description_free(answer);
}

// The remote offer has to be applied before an answer can be created from it, so create-answer is
// asked for in this callback and not directly in setRemote().
void onRemoteSet(GstPromise* promise, gpointer data)
{
    SharedPtr shared = *static_cast<SharedPtr*>(data);
    gst_promise_unref(promise);
    if (!shared->alive)
        return;
    GstPromise* next = gst_promise_new_with_change_func(onAnswerCreated, boxed(shared), unboxNotify);
    g_signal_emit_by_name(shared->webrtc, "create-answer", nullptr, next);
}

// The publisher's mirror of onAnswerCreated, with the same ownership: the promise is released once
// the offer has been copied out, and the offer is freed after webrtcbin has been given it. The
// offer is passed on before it is applied locally, so candidates follow it here too.
void onOfferCreated(GstPromise* promise, gpointer data)
{
    SharedPtr shared = *static_cast<SharedPtr*>(data);
    GstWebRTCSessionDescription* offer = nullptr;
    if (gst_promise_wait(promise) == GST_PROMISE_RESULT_REPLIED && gst_promise_get_reply(promise))
        gst_structure_get(gst_promise_get_reply(promise), "offer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION,
                          &offer, nullptr);
    gst_promise_unref(promise);
    if (!shared->alive)
        return;
    if (!offer) {
        if (shared->cb.error)
            shared->cb.error("webrtcbin created no offer");
        return;
    }
    shared->cb.description("offer", sdpText(offer));
    g_signal_emit_by_name(shared->webrtc, "set-local-description", offer, nullptr);
    gst_webrtc_session_description_free(offer);
}

// Starts the publisher's offer. publish() connects it only after the transceivers have their
// direction, so the offer describes send-only media; a subscriber never connects it, since it
// answers.
void onNegotiationNeeded(GstElement* webrtc, gpointer data)
{
    SharedPtr shared = *static_cast<SharedPtr*>(data);
    if (!shared->alive)
        return;
    markStage(*shared, "negotiation needed");
    GstPromise* promise = gst_promise_new_with_change_func(onOfferCreated, boxed(shared), unboxNotify);
    // The promise's reference is released by onOfferCreated.
    g_signal_emit_by_name(webrtc, "create-offer", nullptr, promise);
}

// Runs for each local candidate although the mark says "first": StageClock drops repeats of the
// same text. The candidate string is valid only during the signal, so it is copied into a QString.
void onIceCandidate(GstElement*, guint mline, gchar* candidate, gpointer data)
{
    auto* shared = static_cast<SharedPtr*>(data)->get();
    markStage(*shared, "first local candidate");
    if (shared->alive)
        shared->cb.candidate(int(mline), QString::fromUtf8(candidate));
}

void onGatheringState(GObject* webrtc, GParamSpec*, gpointer data)
{
    auto* shared = static_cast<SharedPtr*>(data)->get();
    GstWebRTCICEGatheringState state = GST_WEBRTC_ICE_GATHERING_STATE_NEW;
    // The notification carries no value, so the current state is read back from the element;
    // changes to other states are ignored.
    g_object_get(webrtc, "ice-gathering-state", &state, nullptr);
    if (state == GST_WEBRTC_ICE_GATHERING_STATE_COMPLETE)
        markStage(*shared, "gathering complete");
    if (state == GST_WEBRTC_ICE_GATHERING_STATE_COMPLETE && shared->alive && shared->cb.gatheringDone)
        shared->cb.gatheringDone();
}

// Serves two properties, ICE state and overall connection state, and tells them apart by the name
// in the param spec. The same number means different things in the two enums, so the property must
// be known before the state is compared.
void onConnectionState(GObject* webrtc, GParamSpec* spec, gpointer data)
{
    auto* shared = static_cast<SharedPtr*>(data)->get();
    int state = 0;
    g_object_get(webrtc, g_param_spec_get_name(spec), &state, nullptr);
    const bool ice = g_str_equal(g_param_spec_get_name(spec), "ice-connection-state");
    // ICE may report connected and then completed, or be seen first as completed; both give the
    // same text.
    if (ice && (state == GST_WEBRTC_ICE_CONNECTION_STATE_CONNECTED ||
                state == GST_WEBRTC_ICE_CONNECTION_STATE_COMPLETED))
        markStage(*shared, "ICE connected");
    else if (!ice && state == GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED)
        markStage(*shared, "DTLS connected");
}

// Reports the first buffer on a remote pad and then removes itself; the buffer still passes on.
// The kind of media comes from the pad's caps, with "?" if there are none yet.
GstPadProbeReturn onFirstRtp(GstPad* pad, GstPadProbeInfo*, gpointer data)
{
    auto* shared = static_cast<SharedPtr*>(data)->get();
    GstCaps* caps = gst_pad_get_current_caps(pad);
    const gchar* media = caps ? gst_structure_get_string(gst_caps_get_structure(caps, 0), "media") : nullptr;
    markStage(*shared, QString("first %1 RTP").arg(QString::fromUtf8(media ? media : "?")));
    if (caps)
        gst_caps_unref(caps);
    return GST_PAD_PROBE_REMOVE;
}

// Media stays on the machine's own interfaces: no STUN server and no UPnP port mapping.
// Connectivity checks go out every 5 ms instead of libnice's 20 ms: each candidate pair
// waits its turn, and with a few addresses per side the default pacing alone spends some
// 60 ms before the pair that works is tried and nominated (5 ms is the least that ICE allows).
void tuneIceAgent(GstElement* webrtc)
{
    GObject* ice = nullptr;
    // Reading an object property returns a new reference, so both the ICE object and the agent
    // inside it are released below.
    g_object_get(webrtc, "ice-agent", &ice, nullptr);
    if (!ice)
        return;
    // Each property is looked up before it is used, because which ones exist depends on the
    // installed GStreamer and libnice; setting an unknown one would only log a warning.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(ice), "agent")) {
        GObject* agent = nullptr;
        g_object_get(ice, "agent", &agent, nullptr);
        if (agent && g_object_class_find_property(G_OBJECT_GET_CLASS(agent), "upnp"))
            g_object_set(agent, "upnp", FALSE, nullptr);
        // The value is written as 5u because g_object_set takes untyped arguments and reads this
        // one as an unsigned integer.
        if (agent && g_object_class_find_property(G_OBJECT_GET_CLASS(agent), "stun-pacing-timer"))
            g_object_set(agent, "stun-pacing-timer", 5u, nullptr);
        if (agent)
            g_object_unref(agent);
    } else {
        qWarning() << "media: the ICE agent offers no libnice agent; UPnP stays as it is";
    }
    g_object_unref(ice);
}

// One probe on the encoder's source pad sees both directions: requests travelling upstream as
// events and encoded pictures going downstream as buffers. It only observes, and lets everything
// pass.
GstPadProbeReturn onKeyFrameAsked(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    auto* shared = static_cast<SharedPtr*>(data)->get();
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
        // A key frame is a buffer without the delta flag. Delta frames stop at the first test and
        // leave the request pending; exchange() then clears it, so periodic key frames that nobody
        // asked for are not marked.
        if (!GST_BUFFER_FLAG_IS_SET(GST_PAD_PROBE_INFO_BUFFER(info), GST_BUFFER_FLAG_DELTA_UNIT) &&
            shared->keyFrameAsked.exchange(false))
            markStage(*shared, "key frame sent as asked");
    } else if (gst_video_event_is_force_key_unit(GST_PAD_PROBE_INFO_EVENT(info))) {
        shared->keyFrameAsked = true;
        markStage(*shared, "key frame asked");
    }
    return GST_PAD_PROBE_OK;
}

// Marks the first packet that reaches a jitter buffer, with its payload type, and then removes
// itself. Payload -1 means the buffer could not be read as RTP.
GstPadProbeReturn onJitterIn(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    auto* shared = static_cast<SharedPtr*>(data)->get();
    GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
    int pt = -1;
    if (gst_rtp_buffer_map(GST_PAD_PROBE_INFO_BUFFER(info), GST_MAP_READ, &rtp)) {
        pt = gst_rtp_buffer_get_payload_type(&rtp);
        gst_rtp_buffer_unmap(&rtp);
    }
    markStage(*shared, QString("first RTP of payload %1 into the jitter buffer").arg(pt));
    return GST_PAD_PROBE_REMOVE;
}

// A feed's first packets leave the jitter buffer as soon as a few have come in order
// instead of after the whole latency: the latency still absorbs later jitter and
// reordering, but the first picture and sound no longer wait for it.
void onNewJitterBuffer(GstElement*, GstElement* jitterbuffer, guint, guint, gpointer data)
{
    // The setting is skipped where the installed jitter buffer does not have it; packets then wait
    // for the usual latency.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(jitterbuffer), "faststart-min-packets"))
        g_object_set(jitterbuffer, "faststart-min-packets", 2u, nullptr);
    SharedPtr shared = *static_cast<SharedPtr*>(data);
    // The probe serves nothing but the stage log, so without a listener none is installed.
    if (!shared->cb.stage)
        return;
    GstPad* sink = gst_element_get_static_pad(jitterbuffer, "sink");
    gst_pad_add_probe(sink, GST_PAD_PROBE_TYPE_BUFFER, onJitterIn, boxed(shared), unboxNotify);
    gst_object_unref(sink);
}

// Remote pads: RTP of one kind, depayloaded and decoded into the store (or a speaker).
void onRemotePad(GstElement* webrtc, GstPad* pad, gpointer data)
{
    SharedPtr shared = *static_cast<SharedPtr*>(data);
    // webrtcbin announces its sink pads through the same signal; only source pads carry remote
    // media.
    if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC || !shared->alive)
        return;
    // The current caps may not be set yet when the pad appears, so the caps it could produce are
    // asked for instead.
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    // The structure belongs to the caps, so both strings are copied into QStrings before the caps
    // are released.
    const GstStructure* s = gst_caps_get_structure(caps, 0);
    const QString media = QString::fromUtf8(gst_structure_get_string(s, "media"));
    const QString encoding = QString::fromUtf8(gst_structure_get_string(s, "encoding-name")).toUpper();
    gst_caps_unref(caps);
    const QString key = shared->name;
    if (shared->cb.stage)
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, onFirstRtp, boxed(shared), unboxNotify);
    QString desc;
    GstElement* speaker = nullptr;
    const bool video = media == "video";
    if (video) {
        // A picture that cannot be decoded (the feed joined between key frames, or a packet
        // was lost) asks the sender for a key frame at once instead of waiting for the next.
        const QString decode = encoding == "VP8"
                                   ? "rtpvp8depay request-keyframe=true wait-for-keyframe=true ! vp8dec"
                                   : "decodebin";
        desc = "queue ! " + decode +
               " ! videoconvert ! video/x-raw,format=RGBx ! appsink name=sink drop=true max-buffers=1 "
               "sync=false";
    } else if (media == "audio") {
        const QString decode = encoding == "OPUS" ? "rtpopusdepay ! opusdec" : "decodebin";
        desc = "queue ! " + decode + " ! audioconvert ! audioresample";
        // Headless sound ends in an appsink for the store; otherwise the description stops after
        // audioresample and a separate speaker element is linked behind it. Headless Opus gives
        // "queue ! rtpopusdepay ! opusdec ! audioconvert ! audioresample", then the 16000 Hz caps
        // and the appsink.
        if (shared->headless) {
            desc += " ! audio/x-raw,format=S16LE,channels=1,rate=16000 ! appsink name=sink sync=false";
        } else {
            speaker = mediadevices::createElement(MediaDevice::Speaker, shared->speakerId);
            // With no speaker the sound is decoded and thrown away, so the branch still consumes
            // its packets and the picture is not affected.
            if (!speaker) {
                if (shared->notice)
                    shared->notice("未检测到扬声器");
                speaker = gst_element_factory_make("fakesink", nullptr);
            }
        }
    } else {
        // Other media is swallowed, since a pad left unlinked would return a flow error to
        // webrtcbin.
        desc = "fakesink";
    }
    GError* err = nullptr;
    // TRUE makes ghost pads of the unlinked ends: "sink" at the front, and for the speaker case a
    // source pad at the back.
    GstElement* bin = gst_parse_bin_from_description(desc.toUtf8().constData(), TRUE, &err);
    if (!bin) {
        qWarning() << "media: cannot build the receiving branch:" << (err ? err->message : "");
        g_clear_error(&err);
        // The speaker was not yet added to a bin, so nobody owns it. Sinking its floating
        // reference first makes the unref release it.
        if (speaker)
            gst_object_unref(gst_object_ref_sink(speaker));
        return;
    }
    GstElement* pipeline = GST_ELEMENT(gst_element_get_parent(webrtc));
    gst_bin_add(GST_BIN(pipeline), bin);
    if (speaker) {
        // Both must be in the same pipeline before they can be linked.
        gst_bin_add(GST_BIN(pipeline), speaker);
        gst_element_link(bin, speaker);
        gst_element_sync_state_with_parent(speaker);
    } else if (media == "audio" || video) {
        attachAppSink(bin, shared, key, video);
    }
    // Elements added to a running pipeline do not start by themselves. The remote pad is linked
    // after this, so the first packets meet a branch that has already been told to run.
    gst_element_sync_state_with_parent(bin);
    GstPad* sinkPad = gst_element_get_static_pad(bin, "sink");
    if (gst_pad_link(pad, sinkPad) != GST_PAD_LINK_OK)
        qWarning() << "media: cannot link the remote" << media << "pad of" << key;
    gst_object_unref(sinkPad);
    gst_object_unref(pipeline);
}

// The picture shown instead of a camera that is not there.
GstElement* noCameraSource(const PublishConfig& c)
{
    const QString desc =
        QString("videotestsrc is-live=true pattern=solid-color foreground-color=0xff303030 ! "
                "video/x-raw,width=%1,height=%2 ! textoverlay name=overlay text=\"未检测到摄像头\" "
                "font-desc=\"WenQuanYi Micro Hei %3\" valignment=center halignment=center")
            .arg(c.size.width())
            .arg(c.size.height())
            .arg(qMax(12, c.size.height() / 12));
    // Only the picture leaves the bin: a ghosted text pad would make textoverlay wait for text.
    GstElement* bin = gst_parse_bin_from_description(desc.toUtf8().constData(), FALSE, nullptr);
    // A null result reaches publish() as a missing video source, for instance when an element of
    // the description is not installed.
    if (!bin)
        return nullptr;
    GstElement* overlay = gst_bin_get_by_name(GST_BIN(bin), "overlay");
    GstPad* src = gst_element_get_static_pad(overlay, "src");
    // The ghost pad gives the bin the "src" pad that linkSource() needs; it keeps its own hold on
    // the target, so both references can be dropped.
    gst_element_add_pad(bin, gst_ghost_pad_new("src", src));
    gst_object_unref(src);
    gst_object_unref(overlay);
    return bin;
}

// A tenth of a bit per pixel, kept between 150 kbit/s and 2.5 Mbit/s. 640x360 at 30 fps gives
// 691200; 1280x720 at 30 fps would give 2764800 and is cut to 2500000; 320x180 at 15 fps would
// give 86400 and is raised to 150000. The product is taken in 64 bits so that it does not overflow
// before the division.
int bitrateFor(const QSize& size, int fps)
{
    return qBound(150000, int(qint64(size.width()) * size.height() * fps / 10), 2500000);
}
} // namespace

// Builds no pipeline yet; until publish() or subscribe() has done so, setRemote(), setAudioOn()
// and setVideoOn() do nothing.
WebRtcPeer::WebRtcPeer(GMainContext* context, std::shared_ptr<MediaStore> store, PeerCallbacks callbacks)
    : context_(context), store_(std::move(store)), shared_(std::make_shared<Shared>())
{
    shared_->cb = std::move(callbacks);
    shared_->store = store_;
}

WebRtcPeer::~WebRtcPeer()
{
    // Lowered first, so that handlers which run while the pipeline shuts down see it and leave.
    // Going to NULL then stops the streaming threads before the last reference is dropped.
    shared_->alive = false;
    if (pipeline_) {
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        gst_object_unref(pipeline_);
    }
    if (busWatch_) {
        // Destroying the source detaches it from the context and releases its box; the unref gives
        // up the reference kept from gst_bus_create_watch.
        g_source_destroy(busWatch_);
        g_source_unref(busWatch_);
    }
}

// The description must contain an element named "webrtc", and shared_->name must already be set,
// since it names the pipeline. The pipeline is built and its handlers connected, but not started:
// callers still add sources and signals before PLAYING.
bool WebRtcPeer::startPipeline(const QString& description, QString* error)
{
    GError* err = nullptr;
    GstElement* parsed = gst_parse_launch(description.toUtf8().constData(), &err);
    // The parser can report an error and still return a partly built pipeline, so either sign
    // counts as failure and the remains are released.
    if (!parsed || err) {
        *error = QString::fromUtf8(err ? err->message : "cannot build the pipeline");
        g_clear_error(&err);
        if (parsed)
            gst_object_unref(parsed);
        return false;
    }
    // A description of one element parses into that element alone.
    if (GST_IS_PIPELINE(parsed)) {
        // A publisher's chain of elements comes back as a pipeline; the subscriber's lone
        // webrtcbin does not and is wrapped below.
        pipeline_ = parsed;
    } else {
        pipeline_ = gst_pipeline_new(nullptr);
        gst_bin_add(GST_BIN(pipeline_), parsed);
    }
    gst_object_set_name(GST_OBJECT(pipeline_), shared_->name.toUtf8().constData());
    webrtc_ = gst_bin_get_by_name(GST_BIN(pipeline_), "webrtc");
    gst_object_unref(webrtc_); // the pipeline keeps it
    shared_->webrtc = webrtc_;
    // Done before the pipeline starts, so the settings are in place when candidates are gathered.
    tuneIceAgent(webrtc_);
    g_signal_connect_data(webrtc_, "on-ice-candidate", G_CALLBACK(onIceCandidate), boxed(shared_), unbox,
                          GConnectFlags(0));
    g_signal_connect_data(webrtc_, "notify::ice-gathering-state", G_CALLBACK(onGatheringState),
                          boxed(shared_), unbox, GConnectFlags(0));
    for (const char* property : {"notify::ice-connection-state", "notify::connection-state"})
        g_signal_connect_data(webrtc_, property, G_CALLBACK(onConnectionState), boxed(shared_), unbox,
                              GConnectFlags(0));

    GstBus* bus = gst_element_get_bus(pipeline_);
    busWatch_ = gst_bus_create_watch(bus);
    // The bus source calls its callback with the GstBusFunc arguments, although the setter takes a
    // GSourceFunc; the double cast only bridges the two types.
    g_source_set_callback(busWatch_,
                          reinterpret_cast<GSourceFunc>(reinterpret_cast<void (*)()>(onBusMessage)),
                          boxed(shared_), unboxNotify);
    g_source_attach(busWatch_, context_);
    gst_object_unref(bus);
    return true;
}

// Adds the source before linking, because elements can be linked only inside a common parent; the
// pipeline then owns it. A failed link is logged and does not stop publish().
void WebRtcPeer::linkSource(GstElement* source, const char* into)
{
    GstElement* target = gst_bin_get_by_name(GST_BIN(pipeline_), into);
    gst_bin_add(GST_BIN(pipeline_), source);
    if (!gst_element_link(source, target))
        qWarning() << "media: cannot link the source into" << into;
    gst_object_unref(target);
}

// Order matters: build the pipeline, link the sources, attach the preview, set the directions,
// connect the negotiation signal, then play. After a failure whatever was built stays in pipeline_
// until the destructor releases it.
bool WebRtcPeer::publish(const PublishConfig& c, QString* error)
{
    shared_->name = c.screen ? "screen" : "publisher";
    // 0 becomes 1 and 120 becomes 60. The camera's longest key frame distance is twice this value,
    // so 30 fps gives 60 frames, or two seconds.
    const int fps = qBound(1, c.fps, 60);
    const QSize size = c.size.isValid() ? c.size : QSize(640, 360);
    // Valves before the tee: a camera that is off feeds neither the encoder nor the preview.
    // One encoder thread: libvpx's second thread spin-waits on the first's rows, which on a
    // busy machine (4 participants, other programs) burnt a whole core and dropped the frame
    // rate to 11 fps; at these sizes one thread keeps 30 fps at about 12 % of a core.
    QString video =
        QString("videoconvert name=vin ! videoscale ! videorate ! "
                "video/x-raw,format=I420,width=%1,height=%2,framerate=%3/1 ! "
                "valve name=vvalve drop=%4 ! tee name=vtee "
                "vtee. ! queue max-size-buffers=1 leaky=downstream ! "
                "vp8enc name=venc deadline=1 cpu-used=12 threads=1 lag-in-frames=0 error-resilient=1 "
                "target-bitrate=%5 keyframe-max-dist=%6 ! rtpvp8pay pt=96 picture-id-mode=15-bit ! "
                "application/x-rtp,media=video,encoding-name=VP8,payload=96,clock-rate=90000 ! webrtc. ")
            .arg(size.width())
            .arg(size.height())
            .arg(fps)
            .arg(c.screen || c.cameraOn ? "false" : "true")
            .arg(bitrateFor(size, fps))
            .arg(fps * 2);
    // Replaces the camera chain by one with no valve, tee or preview, so setVideoOn(false) changes
    // nothing for a screen. The rate is capped at 15 fps: a request for 30 becomes 15, with a key
    // frame at the latest after 45 frames, or three seconds.
    if (c.screen) {
        // The size comes from the screen, capped; the aspect ratio is kept.
        video =
            QString("videoconvert name=vin ! videoscale ! videorate ! "
                    "video/x-raw,format=I420,width=[16,1280],height=[16,720],framerate=%1/1,"
                    "pixel-aspect-ratio=1/1 ! queue max-size-buffers=2 leaky=downstream ! "
                    "vp8enc name=venc deadline=1 cpu-used=12 threads=1 lag-in-frames=0 error-resilient=1 "
                    "target-bitrate=1200000 keyframe-max-dist=%2 ! rtpvp8pay pt=96 picture-id-mode=15-bit ! "
                    "application/x-rtp,media=video,encoding-name=VP8,payload=96,clock-rate=90000 ! webrtc. ")
                .arg(qBound(1, fps, 15))
                .arg(qBound(1, fps, 15) * 3);
    } else {
        // The preview is a second branch of the tee. Its leaky queue holds one picture and drops
        // the older one, so a slow preview does not hold up the encoder.
        video +=
            "vtee. ! queue max-size-buffers=1 leaky=downstream ! videoconvert ! video/x-raw,format=RGBx ! "
            "appsink name=sink drop=true max-buffers=1 sync=false ";
    }
    // The valve sits before the encoder, so a closed microphone costs no encoding and sends no
    // sound.
    const QString audio =
        QString("audioconvert name=ain ! audioresample ! audio/x-raw,rate=48000,channels=1 ! "
                "valve name=avalve drop=%1 ! opusenc bitrate=32000 ! rtpopuspay pt=111 ! "
                "application/x-rtp,media=audio,encoding-name=OPUS,payload=111,clock-rate=48000 ! webrtc. ")
            .arg(c.micOn ? "false" : "true");
    const QString desc = "webrtcbin name=webrtc bundle-policy=max-bundle " + video + (c.screen ? "" : audio);
    markStage(*shared_, "building");
    if (!startPipeline(desc, error))
        return false;
    markStage(*shared_, "built");

    GstElement* vsrc = nullptr;
    GstElement* asrc = nullptr;
    if (c.screen) {
        // The screen has no sound source: asrc stays null and the description was built without
        // the audio chain.
        vsrc = gst_element_factory_make("ximagesrc", nullptr);
        if (vsrc)
            g_object_set(vsrc, "use-damage", FALSE, "show-pointer", TRUE, nullptr);
    } else if (c.test.enabled) {
        vsrc = gst_element_factory_make("videotestsrc", nullptr);
        gst_util_set_object_arg(G_OBJECT(vsrc), "pattern", "solid-color");
        // The top byte is forced to opaque and the rest taken from the test colour: 0x3366cc
        // becomes 0xff3366cc.
        g_object_set(vsrc, "is-live", TRUE, "foreground-color",
                     guint(0xff000000u | (c.test.colour & 0xffffff)), nullptr);
        asrc = gst_element_factory_make("audiotestsrc", nullptr);
        gst_util_set_object_arg(G_OBJECT(asrc), "wave", "sine");
        g_object_set(asrc, "is-live", TRUE, "freq", c.test.toneHz, nullptr);
    } else {
        vsrc = mediadevices::createElement(MediaDevice::Camera, c.cameraId);
        if (!vsrc) {
            vsrc = noCameraSource(c);
            if (c.notice)
                c.notice("未检测到摄像头");
        }
        asrc = mediadevices::createElement(MediaDevice::Microphone, c.microphoneId);
        if (!asrc) {
            // Silence stands in for a missing microphone, so the audio chain still has a live
            // source.
            asrc = gst_element_factory_make("audiotestsrc", nullptr);
            gst_util_set_object_arg(G_OBJECT(asrc), "wave", "silence");
            g_object_set(asrc, "is-live", TRUE, nullptr);
            if (c.notice)
                c.notice("未检测到麦克风");
        }
    }
    if (!vsrc) {
        *error = "no video source";
        return false;
    }
    linkSource(vsrc, "vin");
    if (asrc)
        linkSource(asrc, "ain");
    if (!c.screen)
        attachAppSink(pipeline_, shared_, QString(), true);
    // Asked for only when somebody listens to stages; the lookup returns a reference, which is
    // released below.
    if (GstElement* encoder = shared_->cb.stage ? gst_bin_get_by_name(GST_BIN(pipeline_), "venc") : nullptr) {
        GstPad* src = gst_element_get_static_pad(encoder, "src");
        gst_pad_add_probe(src, GstPadProbeType(GST_PAD_PROBE_TYPE_EVENT_UPSTREAM | GST_PAD_PROBE_TYPE_BUFFER),
                          onKeyFrameAsked, boxed(shared_), unboxNotify);
        gst_object_unref(src);
        gst_object_unref(encoder);
    }

    // Only sending: Janus answers a publisher's offer with receive-only media.
    GstElement* webrtc = webrtc_;
    // Each chain ending in "webrtc." made one sink pad with a transceiver of its own: two for the
    // camera publisher, one for the screen. The direction goes into the offer, so it is set before
    // the pipeline plays.
    GstIterator* it = gst_element_iterate_sink_pads(webrtc);
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        GObject* transceiver = nullptr;
        g_object_get(g_value_get_object(&item), "transceiver", &transceiver, nullptr);
        if (transceiver) {
            g_object_set(transceiver, "direction", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDONLY, nullptr);
            g_object_unref(transceiver);
        }
        // Drops the pad held by the value, so that the iterator can fill it again.
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);

    g_signal_connect_data(webrtc, "on-negotiation-needed", G_CALLBACK(onNegotiationNeeded), boxed(shared_),
                          unbox, GConnectFlags(0));
    if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        *error = "the publishing pipeline does not start";
        return false;
    }
    markStage(*shared_, "playing");
    return true;
}

// The pipeline holds only webrtcbin at first. The handlers below must be connected before
// setRemote() delivers the offer, as that is what leads to jitter buffers and remote pads.
bool WebRtcPeer::subscribe(const SubscribeConfig& c, QString* error)
{
    // Used as the feed's key in the store as well as the prefix of its stages.
    shared_->name = c.key;
    shared_->headless = c.headless;
    shared_->speakerId = c.speakerId;
    shared_->notice = c.notice;
    // The jitter buffer's default 200 ms is for the open internet; a meeting's first picture
    // and every later one come that much later. 80 ms still absorbs a busy machine's jitter.
    if (!startPipeline("webrtcbin name=webrtc bundle-policy=max-bundle latency=80", error))
        return false;
    g_signal_connect_data(webrtc_, "pad-added", G_CALLBACK(onRemotePad), boxed(shared_), unbox,
                          GConnectFlags(0));
    if (GstElement* rtpbin = gst_bin_get_by_name(GST_BIN(webrtc_), "rtpbin")) {
        // webrtcbin offers its latency but none of the jitter buffer's other settings.
        g_signal_connect_data(rtpbin, "new-jitterbuffer", G_CALLBACK(onNewJitterBuffer), boxed(shared_),
                              unbox, GConnectFlags(0));
        gst_object_unref(rtpbin);
    }
    if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        *error = "the receiving pipeline does not start";
        return false;
    }
    markStage(*shared_, "playing");
    return true;
}

// Any type other than "offer" is taken as an answer. Before a pipeline exists the call does
// nothing.
void WebRtcPeer::setRemote(const QString& type, const QString& sdp)
{
    if (!webrtc_)
        return;
    GstSDPMessage* message = nullptr;
    gst_sdp_message_new_from_text(sdp.toUtf8().constData(), &message);
    if (!message) {
        if (shared_->cb.error)
            shared_->cb.error("unreadable SDP from the media server");
        return;
    }
    const bool offer = type == "offer";
    // The description takes over the parsed message, so freeing the description below frees both.
    GstWebRTCSessionDescription* desc = gst_webrtc_session_description_new(
        offer ? GST_WEBRTC_SDP_TYPE_OFFER : GST_WEBRTC_SDP_TYPE_ANSWER, message);
    // An answer completes the publisher's exchange and needs no follow-up, hence no promise; an
    // offer continues in onRemoteSet, which also releases the promise.
    GstPromise* promise =
        offer ? gst_promise_new_with_change_func(onRemoteSet, boxed(shared_), unboxNotify) : nullptr;
    g_signal_emit_by_name(webrtc_, "set-remote-description", desc, promise);
    gst_webrtc_session_description_free(desc);
}

// Opens or closes the valve in the running pipeline without a new negotiation. Only the camera
// publisher has an "avalve"; for a screen or a subscriber the lookup finds nothing and the call
// has no effect.
void WebRtcPeer::setAudioOn(bool on)
{
    if (!pipeline_)
        return;
    if (GstElement* valve = gst_bin_get_by_name(GST_BIN(pipeline_), "avalve")) {
        g_object_set(valve, "drop", on ? FALSE : TRUE, nullptr);
        gst_object_unref(valve);
    }
}

void WebRtcPeer::setVideoOn(bool on)
{
    if (!pipeline_)
        return;
    // The valve is opened before the key frame is requested, so that new pictures can reach the
    // encoder.
    if (GstElement* valve = gst_bin_get_by_name(GST_BIN(pipeline_), "vvalve")) {
        g_object_set(valve, "drop", on ? FALSE : TRUE, nullptr);
        gst_object_unref(valve);
    }
    if (!on)
        return;
    // Receivers get a clean picture at once instead of waiting for the next key frame.
    if (GstElement* encoder = gst_bin_get_by_name(GST_BIN(pipeline_), "venc")) {
        GstPad* src = gst_element_get_static_pad(encoder, "src");
        // Sent to the encoder's source pad, as a receiver's request would arrive, so
        // onKeyFrameAsked sees it too. The event is consumed by the call; the pad and the encoder
        // are still ours to release.
        gst_pad_send_event(src, gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, TRUE, 0));
        gst_object_unref(src);
        gst_object_unref(encoder);
    }
}
