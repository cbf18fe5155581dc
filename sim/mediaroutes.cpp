/*
 * Binds the five POST endpoints to methods of MediaRooms through a table of member pointers; a
 * body that jsonBody() turns down is answered before MediaRooms sees it.
 */
#include "mediaroutes.h"

#include "platformserver.h"
#include "requestinput.h"

void MediaRoutes::install(PlatformServer& server, bool withControl)
{
    MediaRooms& media = server.services().media;
    using Operation = ServiceAnswer (MediaRooms::*)(const QJsonObject&);
    const std::pair<const char*, Operation> endpoints[] = {{"join", &MediaRooms::join},
                                                           {"status", &MediaRooms::status},
                                                           {"admit", &MediaRooms::admit},
                                                           {"leave", &MediaRooms::leave},
                                                           {"end", &MediaRooms::end}};
    for (const auto& e : endpoints) {
        // op is captured by value because the table ends with this function, while the handler
        // runs later. media is captured by reference, so the services must outlive the handlers.
        const Operation op = e.second;
        server.json("POST", std::string("/provider/media/") + e.first, [&media, op](const RequestInput& in) {
            QJsonObject body;
            if (!in.jsonBody(&body))
                return Failures::badJson();
            return (media.*op)(body);
        });
    }
    if (withControl)
        server.json("GET", "/_control/media",
                    [&media](const RequestInput&) { return ServiceAnswer::ok(media.controlState()); });
}
