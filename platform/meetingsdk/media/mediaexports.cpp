// The library's only entry points, looked up by the engine with dlsym.

#include "janusmediasession.h"
#include "mediadevices.h"

#include <cstdlib>
#include <gst/gst.h>
#include <mutex>
#include <openssl/crypto.h>
#include <thread>

namespace {
void initGStreamer()
{
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

std::thread* g_warming = nullptr;

void waitForWarming()
{
    if (g_warming && g_warming->joinable())
        g_warming->join();
}

// The first DTLS element of a process makes the process's certificate, an RSA key that
// takes 100-300 ms here, and the first pipeline loads the codec plugins from disk. A join
// that meets either waits that long for its first offer and for every answer. Both are
// done once per process on a thread of their own, as soon as the library is asked for;
// so is GStreamer's start, which rescans every plugin (half a second here) when its
// registry is stale and would otherwise take the caller's thread, the engine's GUI thread.
void warmUp()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The thread works inside OpenSSL; an exit meanwhile waits for it (waitForWarming)
        // before OpenSSL's own exit handler runs, which is why that one is registered first.
        OPENSSL_init_crypto(0, nullptr);
        g_warming = new std::thread([] {
            initGStreamer();
            for (const char* factory :
                 {"dtlsdec",      "webrtcbin",    "nicesrc",     "srtpdec",   "rtpbin",       "vp8enc",
                  "vp8dec",       "rtpvp8pay",    "rtpvp8depay", "opusenc",   "opusdec",      "rtpopuspay",
                  "rtpopusdepay", "videoconvert", "videoscale",  "videorate", "audioconvert", "audioresample",
                  "appsink",      "valve",        "tee",         "queue"}) {
                if (GstElement* element = gst_element_factory_make(factory, nullptr))
                    gst_object_unref(gst_object_ref_sink(element));
            }
        });
        std::atexit(waitForWarming);
    });
}
} // namespace

// Each join looks for devices again (one plugged in since the last meeting is found), and
// its elements take whatever the last finished look found.
extern "C" __attribute__((visibility("default"))) void zq_media_prepare()
{
    // First, so that the probe is not queued behind the warming's plugin loading: the
    // join's elements use its answer only if it has come by then.
    mediadevices::probe(nullptr, {});
    warmUp();
}

extern "C" __attribute__((visibility("default"))) MediaSession* zq_media_create_session(QObject* parent)
{
    warmUp();
    mediadevices::probeOnce();
    return new JanusMediaSession(parent);
}

extern "C" __attribute__((visibility("default"))) void
zq_media_probe_devices(QObject* receiver, std::function<void(const QList<MediaDevice>&)> answer)
{
    mediadevices::probe(receiver, std::move(answer));
}

extern "C" __attribute__((visibility("default"))) void zq_media_hold_device_probe(bool held)
{
    mediadevices::hold(held);
}
