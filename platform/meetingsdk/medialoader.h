#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "media/mediasession.h"

class QObject;

// The media library is loaded at the first meeting rather than linked, so that starting the
// client never maps GStreamer and its plugins.
namespace MediaLoader {

// Loads the library and has it start, in the background, what every process's first
// meeting would otherwise wait for; never waits itself. Called when a join begins, so that
// this overlaps the platform's admission.
void prepare();
// A new session, or nullptr when the library cannot be loaded (error() says why).
MediaSession* createSession(QObject* parent);
// Has the library look for cameras, microphones and speakers on a thread of its own; the
// list comes to answer later, on receiver's thread, and not at all when receiver is gone
// by then. Never waits for the devices (loading the library takes a moment the first time).
void probeDevices(QObject* receiver, std::function<void(const QList<MediaDevice>&)> answer);
QString error();

} // namespace MediaLoader
