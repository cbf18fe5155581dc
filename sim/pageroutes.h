#pragma once

class PlatformServer;

// Pages and files: the WeChat QR page, join links, the guide and update-description
// pages, the update package, and the provider endpoints the SDK stand-in calls.
class PageRoutes {
public:
    static void install(PlatformServer& server);
};
