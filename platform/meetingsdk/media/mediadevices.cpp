#include "mediadevices.h"

#include <gst/gst.h>

namespace {
const char* monitorClass(MediaDevice::Kind kind) {
    switch (kind) {
    case MediaDevice::Camera:
        return "Video/Source";
    case MediaDevice::Microphone:
        return "Audio/Source";
    case MediaDevice::Speaker:
        return "Audio/Sink";
    }
    return "";
}

QString deviceId(GstDevice* device) {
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

bool isMonitorSource(GstDevice* device) {
    GstStructure* props = gst_device_get_properties(device);
    if (!props)
        return false;
    const gchar* cls = gst_structure_get_string(props, "device.class");
    const bool monitor = cls && g_str_equal(cls, "monitor");
    gst_structure_free(props);
    return monitor;
}

// Devices of one kind, as owned references (the caller unrefs every entry).
QList<GstDevice*> devicesOf(MediaDevice::Kind kind) {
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
} // namespace

namespace mediadevices {
QList<MediaDevice> list() {
    QList<MediaDevice> out;
    for (MediaDevice::Kind kind : {MediaDevice::Camera, MediaDevice::Microphone, MediaDevice::Speaker}) {
        for (GstDevice* device : devicesOf(kind)) {
            MediaDevice d;
            d.kind = kind;
            d.id = deviceId(device);
            gchar* name = gst_device_get_display_name(device);
            d.name = QString::fromUtf8(name);
            g_free(name);
            out.append(d);
            gst_object_unref(device);
        }
    }
    return out;
}

GstElement* createElement(MediaDevice::Kind kind, const QString& id) {
    const QList<GstDevice*> devices = devicesOf(kind);
    GstDevice* chosen = devices.isEmpty() ? nullptr : devices.first();
    for (GstDevice* device : devices) {
        if (!id.isEmpty() && deviceId(device) == id) {
            chosen = device;
            break;
        }
    }
    GstElement* element = chosen ? gst_device_create_element(chosen, nullptr) : nullptr;
    for (GstDevice* device : devices)
        gst_object_unref(device);
    return element;
}
} // namespace mediadevices
