#pragma once

class PlatformServer;

// The meeting engine's media endpoints (provider/media/*, POST JSON) and the test's view
// of the rooms (GET _control/media).
namespace MediaRoutes {
void install(PlatformServer& server, bool withControl);
}
