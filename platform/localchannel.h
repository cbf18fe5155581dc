#pragma once

#include <QString>
#include <QtGlobal>

// Where the single-instance channel and its guard live, and who is on the other end.
//
// A bare local-socket name would put the socket into the shared temporary folder, where
// another user could take the name first and receive our meeting links (which can carry a
// company code and user id that start a single sign-on). Everything therefore lives in a
// folder that only the current user can enter.

// The private folder: $XDG_RUNTIME_DIR when it is ours and closed to others, otherwise a
// folder of ours of mode 0700 under the temporary folder (created when missing). Empty
// when neither can be had (then nothing is listened on and no copy is guarded).
QString privateRuntimeDir();

// Full path of the local socket (or lock file) called name inside privateRuntimeDir();
// empty when there is no such folder.
QString privateRuntimePath(const QString& name);

// User id of the process at the other end of a connected local socket, or -1 when it
// cannot be told.
qint64 localPeerUserId(qintptr socketDescriptor);

qint64 currentUserId();

// The most one connection may carry: a meeting link is a few hundred bytes, a few KiB at
// the outside. Anything longer is no link, and the running copy stops reading it.
constexpr int maxLocalChannelTextBytes = 8 * 1024;
