#include "platformserver.h"

#include "activityroutes.h"
#include "cloudroutes.h"
#include "controlroutes.h"
#include "htmlpage.h"
#include "identityroutes.h"
#include "mediaroutes.h"
#include "meetingroutes.h"
#include "pageroutes.h"
#include "platformcontext.h"
#include "platformlog.h"
#include "requestinput.h"

#include <QJsonDocument>

#include <chrono>
#include <thread>

namespace {
void writeJson(httplib::Response& res, const QJsonObject& o)
{
    const QByteArray body = QJsonDocument(o).toJson(QJsonDocument::Compact);
    res.status = 200;
    res.set_content(body.constData(), size_t(body.size()), "application/json;charset=utf-8");
}

bool isControlPath(const std::string& path)
{
    return path.rfind("/_control/", 0) == 0;
}

void tooLarge(httplib::Response& res)
{
    res.status = 413;
    res.set_header("Connection", "close");
    res.set_content(HtmlPage::render(QStringLiteral("请求内容过大"), QStringLiteral("<p>HTTP 413</p>")),
                    "text/html;charset=utf-8");
}

bool isChunked(const httplib::Request& req)
{
    return QByteArray::fromStdString(req.get_header_value("Transfer-Encoding")).toLower().contains("chunked");
}

// The server's own body reading refuses form bodies over 8 KiB (fixed when the library was
// built) and sets no limit on chunked ones, so bodies are read here, up to limit, and form
// values decoded the way the server would have. False when the body is longer.
bool readBody(const httplib::Request& req, const httplib::ContentReader& reader, size_t limit,
              httplib::Request* out)
{
    *out = req;
    size_t total = 0;
    if (req.is_multipart_form_data()) {
        std::string name;
        const bool read = reader(
            [&](const httplib::MultipartFormData& part) {
                name = part.name;
                out->files.emplace(part.name, part);
                return true;
            },
            [&](const char* data, size_t length) {
                total += length;
                if (total > limit)
                    return false;
                auto it = out->files.find(name);
                if (it == out->files.end())
                    return false;
                while (std::next(it) != out->files.end() && std::next(it)->first == name)
                    ++it;
                it->second.content.append(data, length);
                return true;
            });
        return read;
    }
    const bool read = reader([&](const char* data, size_t length) {
        total += length;
        if (total > limit)
            return false;
        out->body.append(data, length);
        return true;
    });
    if (!read)
        return false;
    if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
        httplib::detail::parse_query_text(out->body, out->params);
    return true;
}

BoundedServer::Limits serverLimits()
{
    BoundedServer::Limits l;
    // Half the workers: one address that holds connections open leaves the other half to
    // everyone else.
    l.perAddress = PlatformServer::maxWorkers / 2;
    return l;
}
} // namespace

PlatformServer::PlatformServer(PlatformStore& store, PlatformContext& context, bool withControl)
    : server(serverLimits()), svc(store, context)
{
    // More workers than a handful of stalled clients can hold; the short read and keep-alive
    // time-outs free a worker whose client goes quiet (a client on this machine sends a
    // request without pauses), the header and request deadlines one whose client sends a
    // line or a body byte now and then, and the bound per address leaves workers to others
    // while one address holds many connections until those deadlines end them.
    server.new_task_queue = [] { return new httplib::ThreadPool(maxWorkers); };
    server.set_payload_max_length(maxUploadBody);
    server.set_read_timeout(2, 0);
    server.set_write_timeout(5, 0);
    server.set_keep_alive_timeout(2);
    // Header and body leave in two writes; with Nagle on, the second waits for the client's
    // delayed ACK (about 40 ms) on every reused connection.
    server.set_tcp_nodelay(true);
    server.set_pre_routing_handler(
        [this](const httplib::Request& req, httplib::Response& res) { return beforeRouting(req, res); });
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        writeJson(res, ServiceAnswer::fail(QStringLiteral("500"), QStringLiteral("服务内部错误")).toJson());
    });
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty())
            return;
        const QString title =
            res.status == 404 ? QStringLiteral("页面不存在") : QStringLiteral("请求无法处理");
        res.set_content(HtmlPage::render(title, QStringLiteral("<p>HTTP %1</p>").arg(res.status)),
                        "text/html;charset=utf-8");
    });
    // Paths only: query strings carry tokens.
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        PlatformLog::line(QStringLiteral("%1 %2 -> %3")
                              .arg(QString::fromStdString(req.method), QString::fromStdString(req.path))
                              .arg(res.status));
    });

    IdentityRoutes::install(*this);
    CloudRoutes::install(*this);
    MeetingRoutes::install(*this);
    ActivityRoutes::install(*this);
    PageRoutes::install(*this);
    MediaRoutes::install(*this, withControl);
    if (withControl)
        ControlRoutes::install(*this);

    // Last, so that they only take what no route took: a body sent to an unknown path is read
    // up to the same limit (never into memory without end) before the 404.
    auto unknown = [](const httplib::Request& req, httplib::Response& res,
                      const httplib::ContentReader& reader) {
        httplib::Request r;
        if (!readBody(req, reader, maxServiceBody, &r)) {
            tooLarge(res);
            return;
        }
        res.status = 404;
    };
    server.Post(".*", unknown);
    server.Put(".*", unknown);
    server.Patch(".*", unknown);
    server.Delete(".*", unknown);
}

httplib::Server::HandlerResponse PlatformServer::beforeRouting(const httplib::Request& req,
                                                               httplib::Response& res)
{
    // Only the control endpoint that takes an update package may carry a large body; the
    // check runs before the body is read.
    const bool upload = req.path == "/_control/updatePackage";
    const size_t length = size_t(std::strtoull(req.get_header_value("Content-Length").c_str(), nullptr, 10));
    if (!upload && length > maxServiceBody) {
        tooLarge(res);
        return httplib::Server::HandlerResponse::Handled;
    }
    // Methods without a body reader of ours would have a chunked body read without a limit.
    const bool readHere =
        req.method == "POST" || req.method == "PUT" || req.method == "PATCH" || req.method == "DELETE";
    if (!readHere && isChunked(req)) {
        tooLarge(res);
        return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
}

bool PlatformServer::scriptedFault(const httplib::Request& req, httplib::Response& res)
{
    // Runs in the handler, once the server has read the body: an answer that leaves the body
    // on the connection would make the next request on it unreadable.
    if (isControlPath(req.path))
        return false;
    const FaultPlan::Fault f = svc.faults.take(QString::fromStdString(req.path));
    switch (f.kind) {
    case FaultPlan::Kind::None: return false;
    case FaultPlan::Kind::Slow:
        std::this_thread::sleep_for(std::chrono::milliseconds(f.delayMs));
        return false;
    case FaultPlan::Kind::Fail:
        writeJson(res, ServiceAnswer::fail(f.errorCode, f.errorMsg).toJson());
        return true;
    case FaultPlan::Kind::HttpError:
        res.status = f.httpStatus;
        res.set_content(
            HtmlPage::render(QStringLiteral("服务暂不可用"), QStringLiteral("<p>scripted failure</p>")),
            "text/html;charset=utf-8");
        return true;
    case FaultPlan::Kind::Garbage:
        res.status = 200;
        res.set_content("<html>not json</html>", "application/json;charset=utf-8");
        return true;
    }
    return false;
}

void PlatformServer::json(const char* method, const std::string& pattern, JsonHandler handler)
{
    auto wrapped = [this, handler](const httplib::Request& req, httplib::Response& res) {
        if (scriptedFault(req, res))
            return;
        const RequestInput in(req);
        writeJson(res, handler(in).toJson());
    };
    if (std::string(method) == "GET")
        server.Get(pattern, wrapped);
    else
        server.Post(pattern, withBody(wrapped));
}

httplib::Server::HandlerWithContentReader PlatformServer::withBody(httplib::Server::Handler handler)
{
    return
        [handler](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
            httplib::Request r;
            if (!readBody(req, reader, maxServiceBody, &r)) {
                tooLarge(res);
                return;
            }
            handler(r, res);
        };
}

void PlatformServer::page(const char* method, const std::string& pattern, PageHandler handler)
{
    auto wrapped = [this, handler](const httplib::Request& req, httplib::Response& res) {
        if (scriptedFault(req, res))
            return;
        const RequestInput in(req);
        handler(in, res);
    };
    const std::string m(method);
    if (m == "GET")
        server.Get(pattern, wrapped);
    else if (m == "PUT")
        server.Put(pattern, withBody(wrapped));
    else
        server.Post(pattern, withBody(wrapped));
}

void PlatformServer::upload(const std::string& pattern, UploadHandler handler)
{
    // Read through a content reader: the server's own body reading refuses form bodies over
    // a few KiB and splits multipart ones, and a package may come with any content type.
    server.Post(pattern, [handler](const httplib::Request& req, httplib::Response& res,
                                   const httplib::ContentReader& reader) {
        std::string body;
        auto take = [&body](const char* data, size_t length) {
            if (body.size() + length > maxUploadBody)
                return false;
            body.append(data, length);
            return true;
        };
        bool read = false;
        if (req.is_multipart_form_data()) {
            // The package is the first part.
            int parts = 0;
            read = reader([&parts](const httplib::MultipartFormData&) { return ++parts > 0; },
                          [&](const char* data, size_t length) { return parts > 1 || take(data, length); });
        } else {
            read = reader(take);
        }
        if (!read) {
            tooLarge(res);
            return;
        }
        handler(RequestInput(req), body, res);
    });
}

int PlatformServer::bind(int port)
{
    return server.bindLoopback(port);
}

bool PlatformServer::run()
{
    return server.listen_after_bind();
}

void PlatformServer::stop()
{
    server.stop();
}

bool PlatformServer::gatewayUser(const RequestInput& in, PlatformUser* user, ServiceAnswer* failure)
{
    // The header first; a request may also carry the token in its query.
    for (const QString& token : {in.authorization(), in.value("access_token")}) {
        const QString id = svc.accounts.tokenSubject(QStringLiteral("gateway"), token);
        if (id.isEmpty())
            continue;
        *user = svc.accounts.user(id);
        if (user->valid())
            return true;
    }
    *failure = Failures::badToken();
    return false;
}

bool PlatformServer::serviceToken(const RequestInput& in, ServiceAnswer* failure)
{
    // A request object keeps the Authorization header of its earlier sends, so the query
    // value counts as well.
    for (const QString& token : {in.authorization(), in.value("access_token")})
        if (!svc.accounts.tokenSubject(QStringLiteral("service"), token).isEmpty())
            return true;
    *failure = ServiceAnswer::fail(QStringLiteral("401"), QStringLiteral("服务令牌无效或已过期"));
    return false;
}

bool PlatformServer::tenantMatches(const RequestInput& in, const PlatformUser& user, ServiceAnswer* failure)
{
    const QString tenant = in.value("tenant_info");
    if (tenant.isEmpty()) {
        *failure = Failures::missing(QStringLiteral("tenant_info"));
        return false;
    }
    if (svc.accounts.company(user.companyCode).tenantInfo != tenant) {
        *failure = ServiceAnswer::fail(QStringLiteral("403"), QStringLiteral("租户信息与登录用户不符"));
        return false;
    }
    return true;
}
