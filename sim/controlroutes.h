#pragma once

class PlatformServer;

// "/_control/...": what tests and demos use to play the phone and the operator: read the
// SMS code, scan a QR code, complete an activity step, expire tokens, script faults,
// offer a new version and its package, move the clock, re-seed.
class ControlRoutes {
public:
    static void install(PlatformServer& server);
};
