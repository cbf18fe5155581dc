#pragma once

#include <QString>

// The single-instance guard keyed "ZQMeeting.exe", per user. True for the first copy,
// which then holds the guard until it ends; a copy that crashed releases it with its
// process, so a crash never locks the user out. Also true when the user has no private
// runtime folder to keep a guard in.
bool acquireSingleInstanceGuard();

// The second copy's part: brings the running copy's window to the front, hands it the one
// argument (if argc is 2) and returns 1, or, without a window to raise, hands the argument
// over, says "澄屿云会议已经在运行！" and returns -1.
int handOverToRunningCopy(int argc, char* argv[]);
