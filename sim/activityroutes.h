#pragma once

class PlatformServer;

// Activity meetings: the admission check, the activity information, the phone pages of
// registration and commitment, and the activity-management page.
class ActivityRoutes {
public:
    static void install(PlatformServer& server);
};
