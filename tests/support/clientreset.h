#pragma once

// The state a screen test starts each case from: a fresh record aimed at the scripted
// server, no routes or requests left on it, no User.dat, and the bridge and the meeting
// engine back to uninitialised (headless, so no engine windows appear). Header only: it
// uses the client's layers, which each test links itself.

#include "basefunctions.h"
#include "basevalues.h"
#include "enginecontrol.h"
#include "httptestserver.h"
#include "wemeetmanager.h"

#include <QFile>

inline void resetClientFor(HttpTestServer& server)
{
    delete baseValues;
    baseValues = new BaseValues;
    baseValues->versionName = QStringLiteral("澄屿云会议");
    baseValues->versionNo = QStringLiteral("1.0.0");
    baseValues->serviceUrl = server.baseUrl();
    baseValues->serviceVmUrl = QStringLiteral("video-meeting/");
    baseValues->serviceAccessToken = QStringLiteral("service-token");
    server.clearRoutes();
    server.clearRequests();
    QFile::remove(userDataFilePath());

    WeMeetManager::instance()->uninitialize();
    WeMeetManager::instance()->setStatus(WeMeetUninitialized);
    MeetingEngineControl::reset();
    MeetingEngineControl::setHeadless(true);
}
