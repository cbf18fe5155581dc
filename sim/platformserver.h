#pragma once

#include "boundedserver.h"
#include "platformservices.h"
#include "serviceanswer.h"

#include <httplib.h>

#include <QString>

#include <functional>

class RequestInput;

// The HTTP side: binds 127.0.0.1 only, limits what a request may carry, applies scripted
// faults, and turns every handler's answer into the reply envelope.
class PlatformServer {
public:
    using JsonHandler = std::function<ServiceAnswer(const RequestInput&)>;
    using PageHandler = std::function<void(const RequestInput&, httplib::Response&)>;
    using UploadHandler =
        std::function<void(const RequestInput&, const std::string& body, httplib::Response&)>;

    PlatformServer(PlatformStore& store, PlatformContext& context, bool withControl);

    // Binds the port (0 = any free one); returns the bound port or -1.
    int bind(int port);
    bool run();
    void stop();

    // pattern is a regular expression for the whole path.
    void json(const char* method, const std::string& pattern, JsonHandler handler);
    void page(const char* method, const std::string& pattern, PageHandler handler);
    // A POST whose body may be up to maxUploadBody, whatever its content type.
    void upload(const std::string& pattern, UploadHandler handler);

    PlatformServices& services() { return svc; }

    // Shared checks of the endpoints. Each returns true and fills its output, or false and
    // fills the failure answer.
    bool gatewayUser(const RequestInput& in, PlatformUser* user, ServiceAnswer* failure);
    bool serviceToken(const RequestInput& in, ServiceAnswer* failure);
    bool tenantMatches(const RequestInput& in, const PlatformUser& user, ServiceAnswer* failure);

    static constexpr size_t maxServiceBody = 256 * 1024;
    static constexpr size_t maxUploadBody = 64 * 1024 * 1024;
    static constexpr size_t maxWorkers = 32;

private:
    httplib::Server::HandlerResponse beforeRouting(const httplib::Request& req, httplib::Response& res);
    // Reads the body (at most maxServiceBody) before handler runs; 413 when it is longer.
    static httplib::Server::HandlerWithContentReader withBody(httplib::Server::Handler handler);
    // Applies a scripted fault of the path; true when it gave the answer.
    bool scriptedFault(const httplib::Request& req, httplib::Response& res);

    BoundedServer server;
    PlatformServices svc;
};
