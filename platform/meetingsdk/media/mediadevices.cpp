#include "mediadevices.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <gst/gst.h>

namespace {
const char* monitorClass(MediaDevice::Kind kind)
{
    switch (kind) {
    case MediaDevice::Camera: return "Video/Source";
    case MediaDevice::Microphone: return "Audio/Source";
    case MediaDevice::Speaker: return "Audio/Sink";
    }
    return "";
}

QString deviceId(GstDevice* device)
{
    // Providers name the device in different places; the first that exists is stable
    // across runs, the display name is the last resort.
    for (const char* prop : {"internal-name", "device-path"}) {
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(device), prop)) {
            gchar* value = nullptr;
            g_object_get(device, prop, &value, nullptr);
            QString id = QString::fromUtf8(value ? value : "");
            g_free(value);
            if (!id.isEmpty())
                return id;
        }
    }
    QString id;
    if (GstStructure* props = gst_device_get_properties(device)) {
        for (const char* key : {"object.path", "device.path", "api.v4l2.path", "api.alsa.path"}) {
            if (const gchar* v = gst_structure_get_string(props, key)) {
                id = QString::fromUtf8(v);
                break;
            }
        }
        gst_structure_free(props);
    }
    if (id.isEmpty()) {
        gchar* name = gst_device_get_display_name(device);
        id = QString::fromUtf8(name);
        g_free(name);
    }
    return id;
}

bool isMonitorSource(GstDevice* device)
{
    GstStructure* props = gst_device_get_properties(device);
    if (!props)
        return false;
    const gchar* cls = gst_structure_get_string(props, "device.class");
    const bool monitor = cls && g_str_equal(cls, "monitor");
    gst_structure_free(props);
    return monitor;
}

// Devices of one kind, as owned references (the caller unrefs every entry).
QList<GstDevice*> devicesOf(MediaDevice::Kind kind)
{
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    const char* caps = kind == MediaDevice::Camera ? "video/x-raw" : "audio/x-raw";
    GstCaps* filter = gst_caps_from_string(caps);
    gst_device_monitor_add_filter(monitor, monitorClass(kind), filter);
    gst_caps_unref(filter);
    QList<GstDevice*> out;
    GList* devices = gst_device_monitor_get_devices(monitor);
    for (GList* l = devices; l; l = l->next) {
        GstDevice* device = GST_DEVICE(l->data);
        if (kind == MediaDevice::Microphone && isMonitorSource(device)) {
            gst_object_unref(device);
            continue;
        }
        out.append(device);
    }
    g_list_free(devices);
    gst_object_unref(monitor);
    return out;
}

// How long a pipeline being built waits for the process's first probe: long enough for a
// probe on a loaded machine (a few hundred ms here), short enough that a probe that hangs
// delays the meeting's own picture only briefly.
constexpr std::chrono::milliseconds kFirstProbeWait{1500};

bool onGuiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

struct Found {
    GstDevice* device; // owned reference
    QString id;
};

// One process-wide probe. Never destroyed: its thread may still be asking the monitor when
// the process exits, and it must not find its mutex gone.
class Probe {
public:
    static Probe& get()
    {
        static Probe* probe = new Probe;
        return *probe;
    }

    void request(QObject* receiver, mediadevices::Answer answer, bool onlyFirst)
    {
        QObject* relay = nullptr;
        if (receiver && answer) {
            // The relay lives on the receiver's thread and dies with it; the answer is
            // posted to the relay, so a receiver that is gone by then gets nothing.
            relay = new QObject(receiver);
            QObject::connect(relay, &QObject::destroyed, [this, relay] { forget(relay); });
        }
        std::lock_guard<std::mutex> lock(mutex_);
        if (relay)
            waiters_.push_back({relay, std::move(answer)});
        if (onlyFirst && everAsked_)
            return;
        everAsked_ = true;
        // A probe that is running is new enough for whoever asks meanwhile.
        if (!running_)
            wanted_ = true;
        if (!threadStarted_) {
            threadStarted_ = true;
            // Detached: a monitor that never answers must not hold the process's exit.
            std::thread([this] { run(); }).detach();
        }
        wake_.notify_all();
    }

    void hold(bool held)
    {
        std::vector<Found> old[3];
        {
            std::lock_guard<std::mutex> lock(mutex_);
            held_ = held;
            done_.notify_all();
            // As in a process whose first probe never answers: nothing found to use.
            if (held) {
                for (int kind = 0; kind < 3; ++kind)
                    old[kind] = std::move(found_[kind]);
            }
            wake_.notify_all();
        }
        release(old);
    }

    GstDevice* choose(MediaDevice::Kind kind, const QString& id)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The first meeting of a process may be built while the first probe still runs. On
        // the media thread, wait a little for it rather than settle for the fallbacks with a
        // camera plugged in; never on the GUI thread, and not for a probe a test holds.
        if (!probedOnce_ && everAsked_ && !held_ && !onGuiThread())
            done_.wait_for(lock, kFirstProbeWait, [this] { return probedOnce_ || held_; });
        const std::vector<Found>& found = found_[kind];
        GstDevice* chosen = found.empty() ? nullptr : found.front().device;
        for (const Found& f : found) {
            if (!id.isEmpty() && f.id == id) {
                chosen = f.device;
                break;
            }
        }
        return chosen ? GST_DEVICE(gst_object_ref(chosen)) : nullptr;
    }

private:
    struct Waiter {
        QObject* relay;
        mediadevices::Answer answer;
    };

    void forget(QObject* relay)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = waiters_.begin(); it != waiters_.end(); ++it) {
            if (it->relay == relay) {
                waiters_.erase(it);
                return;
            }
        }
    }

    void run()
    {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return wanted_ && !held_; });
                wanted_ = false;
                running_ = true;
            }
            QElapsedTimer clock;
            clock.start();
            gst_init(nullptr, nullptr);
            std::vector<Found> found[3];
            QList<MediaDevice> list;
            for (MediaDevice::Kind kind :
                 {MediaDevice::Camera, MediaDevice::Microphone, MediaDevice::Speaker}) {
                for (GstDevice* device : devicesOf(kind)) {
                    MediaDevice d;
                    d.kind = kind;
                    d.id = deviceId(device);
                    gchar* name = gst_device_get_display_name(device);
                    d.name = QString::fromUtf8(name);
                    g_free(name);
                    list.append(d);
                    found[kind].push_back({device, d.id});
                }
            }
            qInfo().noquote() << "Media devices:" << found[0].size() << "cameras," << found[1].size()
                              << "microphones," << found[2].size() << "speakers, found in" << clock.elapsed()
                              << "ms";
            std::vector<Found> old[3];
            std::vector<Waiter> waiters;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                for (int kind = 0; kind < 3; ++kind) {
                    old[kind] = std::move(found_[kind]);
                    found_[kind] = std::move(found[kind]);
                }
                running_ = false;
                probedOnce_ = true;
                done_.notify_all();
                std::swap(waiters, waiters_);
                // Posted under the lock: a relay being destroyed meanwhile waits in forget()
                // until its event is queued, and its destruction then drops the event.
                for (Waiter& w : waiters) {
                    QObject* relay = w.relay;
                    QMetaObject::invokeMethod(
                        relay,
                        [relay, answer = std::move(w.answer), list] {
                            // The answer may close its receiver, and the relay with it.
                            QPointer<QObject> guard(relay);
                            answer(list);
                            if (guard)
                                guard->deleteLater();
                        },
                        Qt::QueuedConnection);
                }
            }
            release(old);
        }
    }

    static void release(const std::vector<Found> (&found)[3])
    {
        for (const std::vector<Found>& kind : found)
            for (const Found& f : kind)
                gst_object_unref(f.device);
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_; // a probe finished, or a test held the probe
    bool threadStarted_ = false;
    bool probedOnce_ = false;
    bool everAsked_ = false;
    bool wanted_ = false;
    bool running_ = false;
    bool held_ = false;
    std::vector<Found> found_[3];
    std::vector<Waiter> waiters_;
};
} // namespace

namespace mediadevices {
void probe(QObject* receiver, Answer answer)
{
    Probe::get().request(receiver, std::move(answer), false);
}

void probeOnce()
{
    Probe::get().request(nullptr, {}, true);
}

GstElement* createElement(MediaDevice::Kind kind, const QString& id)
{
    GstDevice* chosen = Probe::get().choose(kind, id);
    if (!chosen)
        return nullptr;
    GstElement* element = gst_device_create_element(chosen, nullptr);
    gst_object_unref(chosen);
    return element;
}

void hold(bool held)
{
    Probe::get().hold(held);
}
} // namespace mediadevices
