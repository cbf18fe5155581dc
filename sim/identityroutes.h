#pragma once

class PlatformServer;

// The identity service under "capital-idm/": sign-in, SMS codes, WeChat QR sign-in.
class IdentityRoutes {
public:
    static void install(PlatformServer& server);
};
