#pragma once

#include <QString>

// The single-instance guard keyed "ZQMeeting.exe", per user. True for the first copy,
// which then holds the guard until it ends; a copy that crashed releases it with its
// process, so a crash never locks the user out. Also true when the user has no private
// runtime folder to keep a guard in.
bool acquireSingleInstanceGuard();

// The second copy's part: brings the running copy's window to the front, hands it the one
// argument (if argc is 2) and returns 1. Without a window to raise (in a meeting only the
// engine's windows are open) it still returns 1 at once when the running copy took the
// argument. A link that could not be handed over (no answer within the client's short wait)
// ends the copy at once with -1 and a line on stderr and in the log, without any window. A
// launch without a link and without a window to raise says "澄屿云会议已经在运行！" in a
// notice that closes by itself after three seconds (or at SIGTERM), then returns -1.
int handOverToRunningCopy(int argc, char* argv[]);
