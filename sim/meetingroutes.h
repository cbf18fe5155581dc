#pragma once

class PlatformServer;

// The meeting service, answered both at the root of the platform services and under
// "video-meeting/" (the meeting service's own path prefix).
class MeetingRoutes {
public:
    static void install(PlatformServer& server);
};
