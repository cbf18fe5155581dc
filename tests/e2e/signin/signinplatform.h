#pragma once

#include "platformprocess.h"

#include <QJsonObject>
#include <QString>

// The simulator as the first end-to-end tests named it; what it does is PlatformProcess's.
// Kept for the tests outside this folder that still use it.
class SignInPlatform : public PlatformProcess {
public:
    bool start() { return PlatformProcess::start(); }

    // GET (or POST with no body) on pathAndQuery; the "result" member of the answer, empty
    // when it failed.
    QJsonObject control(const QString& pathAndQuery, bool post = false);
};
