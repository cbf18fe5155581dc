#pragma once

// Cameras, microphones and speakers as GStreamer's device monitor sees them.
//
// Asking the monitor can take from a millisecond to seconds (the first one in a process
// loads the provider plugins and, with a stale registry, rescans every plugin; a sound
// server that is slow to answer holds it as long as it likes), so nobody waits for it: one
// probe runs at a time, on a thread of its own, and its answer is kept for the elements
// of the meetings that come after it.

#include "mediasession.h"

#include <functional>

class QObject;
typedef struct _GstElement GstElement;

namespace mediadevices {
using Answer = std::function<void(const QList<MediaDevice>&)>;
// Starts a new probe unless one is running; the answer of the running one (or of the new
// one) is handed to answer on receiver's thread. Nothing is called when receiver is gone
// by then. Never waits.
void probe(QObject* receiver, Answer answer);
// Starts a probe when none has ever been started; never waits.
void probeOnce();
// A new source or sink element for the device with this id, or the first device of the
// kind when id is empty or unknown, from the last finished probe; nullptr when it found
// none or none has finished yet (the caller uses its fallback). Never waits for a probe.
GstElement* createElement(MediaDevice::Kind kind, const QString& id);
// Tests: while held, no probe starts to ask the monitor, and what earlier ones found is
// forgotten (a process whose probe never answers).
void hold(bool held);
} // namespace mediadevices
