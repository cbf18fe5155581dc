// The library's only entry points, looked up by the engine with dlsym.

#include "janusmediasession.h"
#include "mediadevices.h"

#include <gst/gst.h>
#include <mutex>

namespace {
void initGStreamer() {
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}
} // namespace

extern "C" __attribute__((visibility("default"))) MediaSession* zq_media_create_session(QObject* parent) {
    initGStreamer();
    return new JanusMediaSession(parent);
}

extern "C" __attribute__((visibility("default"))) QList<MediaDevice> zq_media_list_devices() {
    initGStreamer();
    return mediadevices::list();
}
