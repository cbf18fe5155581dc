#pragma once

// Cameras, microphones and speakers as GStreamer's device monitor sees them.

#include "mediasession.h"

typedef struct _GstElement GstElement;

namespace mediadevices {
QList<MediaDevice> list();
// A new source or sink element for the device with this id, or the first device of the
// kind when id is empty or unknown; nullptr when there is none. Runs on the GStreamer thread.
GstElement* createElement(MediaDevice::Kind kind, const QString& id);
} // namespace mediadevices
