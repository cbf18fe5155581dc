#pragma once

#include <QList>
#include <QString>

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
QList<MediaDevice> devices();
QString error();

} // namespace MediaLoader
