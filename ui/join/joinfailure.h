#pragma once

#include <QString>

// What the user is told when a join is refused or fails, or a meeting ends under them: the
// one translation from the result texts the requests and the meeting SDK deliver to words a
// user understands. Technical texts ("error:请求超时", network error names, bare codes)
// never reach a toast; they go to the log with what the user was shown instead.
//
// "" stays "" (no failure). A request's time-out or network error is said in plain words,
// a service's or the SDK's own sentence is kept (without the "error:" marker), and anything
// else becomes fallback.
QString joinFailureForUser(const QString& result,
                           const QString& fallback = QStringLiteral("入会失败，请稍后重试"));
