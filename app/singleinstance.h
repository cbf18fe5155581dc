#pragma once

#include <QString>

// The single-instance guard keyed "ZQMeeting.exe", per user. True for the first copy,
// which then holds the guard until it ends; a copy that crashed releases it with its
// process, so a crash never locks the user out. Also true when the user has no private
// runtime folder to keep a guard in.
bool acquireSingleInstanceGuard();

