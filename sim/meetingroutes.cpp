/*
 * Binds the meeting, user and token endpoints to the service objects held by the server. Two local
 * wrappers put the access check in front of a handler: one needs a signed-in user whose tenant
 * matches, the other only the client's service token. The token endpoint is registered directly,
 * because the request body decides which of these checks applies. Handlers test that input is
 * present and well formed, then pass it on; the rules about meetings themselves are kept by the
 * services.
 */
#include "meetingroutes.h"

#include "platformserver.h"
#include "requestinput.h"

#include <QJsonObject>

namespace {
// The leading group is optional, so both "/tencent-meeting/..." and
// "/video-meeting/tencent-meeting/..." reach the same handler. It does not capture, so it would
// not shift the numbers of groups in a path added after it.
const std::string prefix = "(?:/video-meeting)?/tencent-meeting/";

// The meeting number as typed: spaces between the groups are not part of it.
QString meetingCodeOf(const RequestInput& in)
{
    // "123 456 789" becomes "123456789". Text made only of spaces becomes empty, which the callers
    // answer as a missing value.
    return in.value("meetingCode").remove(QLatin1Char(' '));
}
} // namespace

void MeetingRoutes::install(PlatformServer& server)
{
    // The handlers keep references to the server and its services and run long after install() has
    // returned, so both must live as long as requests are served.
    PlatformServices& svc = server.services();

    // Endpoints of a signed-in user: gateway token + matching tenant.
    auto userEndpoint = [&server](const char* method, const std::string& path,
                                  std::function<ServiceAnswer(const RequestInput&, const PlatformUser&)> f) {
        // f is captured by value because the parameter is gone once the wrapper returns; a
        // reference would dangle at the first request.
        server.json(method, prefix + path, [&server, f](const RequestInput& in) {
            PlatformUser user;
            ServiceAnswer failure;
            // The order matters: gatewayUser() fills the user that tenantMatches() then reads. The
            // check that refuses leaves its answer in failure.
            if (!server.gatewayUser(in, &user, &failure) || !server.tenantMatches(in, user, &failure))
                return failure;
            return f(in, user);
        });
    };
    // Endpoints the client calls with its own service token.
    auto serviceEndpoint = [&server](const char* method, const std::string& path,
                                     std::function<ServiceAnswer(const RequestInput&)> f) {
        server.json(method, prefix + path, [&server, f](const RequestInput& in) {
            ServiceAnswer failure;
            if (!server.serviceToken(in, &failure))
                return failure;
            return f(in);
        });
    };

    userEndpoint("POST", "meeting/queryMeeting",
                 [&svc](const RequestInput&, const PlatformUser& u) { return svc.meetings.list(u); });

    userEndpoint("POST", "meeting/queryMeetingDetail", [&svc](const RequestInput& in, const PlatformUser& u) {
        const QString code = meetingCodeOf(in);
        if (code.isEmpty())
            return Failures::missing(QStringLiteral("meetingCode"));
        return svc.meetings.detail(u, code);
    });

    userEndpoint("POST", "meeting/createMeeting", [&svc](const RequestInput& in, const PlatformUser& u) {
        QJsonObject body;
        if (!in.jsonBody(&body))
            return Failures::badJson();
        // Creating and changing share this endpoint; an "id" in the body makes it a change.
        return svc.meetings.createOrModify(u, body);
    });

    userEndpoint("POST", "meeting/deleteMeeting", [&svc](const RequestInput& in, const PlatformUser& u) {
        // Spaces stay in here, unlike in a single meeting number: remove() splits the list at
        // commas and trims each key, so "123, 456" works, but spaces inside a number do not.
        const QString codes = in.value("meetingCodes");
        if (codes.isEmpty())
            return Failures::missing(QStringLiteral("meetingCodes"));
        return svc.meetings.remove(u, codes);
    });

    userEndpoint("POST", "meeting/invitationMessage", [&svc](const RequestInput& in, const PlatformUser& u) {
        const QString code = meetingCodeOf(in);
        if (code.isEmpty())
            return Failures::missing(QStringLiteral("meetingCode"));
        return svc.meetings.invitation(u, code);
    });

    userEndpoint("GET", "meeting/getMeetingMaxPeople",
                 [&svc](const RequestInput&, const PlatformUser& u) { return svc.meetings.capacity(u); });

    userEndpoint("POST", "user/modifyUserName", [&svc](const RequestInput& in, const PlatformUser& u) {
        const QString name = in.value("userName");
        if (name.isEmpty())
            return Failures::missing(QStringLiteral("userName"));
        // size() counts UTF-16 units: 20 common Chinese characters pass, while a character outside
        // the basic plane counts as two.
        if (name.size() > 20)
            return ServiceAnswer::fail(QStringLiteral("400"), QStringLiteral("名称不能超过20个字"));
        svc.accounts.setMeetingName(u.id, name);
        return ServiceAnswer::ok(true);
    });

    serviceEndpoint("GET", "meeting/meetingSummary", [&svc](const RequestInput& in) {
        const QString code = meetingCodeOf(in);
        if (code.isEmpty())
            return Failures::missing(QStringLiteral("meetingCode"));
        return svc.meetings.summary(code);
    });

    serviceEndpoint("GET", "user/getVerifyCode", [&svc](const RequestInput& in) {
        // Normalised before the tests, so the length limits below apply to the form that is handed
        // to sendSmsCode().
        const QString phone = AccountService::normalPhone(in.value("telephone"));
        if (phone.isEmpty())
            return Failures::missing(QStringLiteral("telephone"));
        if (phone.size() < 5 || phone.size() > 15)
            return ServiceAnswer::fail(QStringLiteral("400"), QStringLiteral("手机号格式不正确"));
        // Decoded by the server already: "%2B86" arrives as "+86".
        svc.accounts.sendSmsCode(in.value("mobileCountryCode"), phone);
        return ServiceAnswer::ok(true);
    });

    serviceEndpoint("GET", "user/sdkInit", [&svc](const RequestInput&) { return svc.sdk.sdkInit(); });

    // One path for both forms of the meeting token: a signed-in user's (accountType "1",
    // gateway token in the header, tenant in the query) and a guest's (accountType "2",
    // the client's service token in the query).
    server.json("POST", prefix + "user/token", [&server, &svc](const RequestInput& in) {
        // The body is parsed before any token is checked, since accountType inside it selects the
        // check.
        QJsonObject body;
        if (!in.jsonBody(&body))
            return Failures::badJson();
        // Must be JSON text: a numeric 1 or 2 gives an empty string here and is refused below.
        const QString type = body.value(QStringLiteral("accountType")).toString();
        ServiceAnswer failure;
        if (type == QLatin1String("2")) {
            if (!server.serviceToken(in, &failure))
                return failure;
            return svc.sdk.guestToken(body, in.address());
        }
        if (type != QLatin1String("1"))
            return ServiceAnswer::fail(QStringLiteral("400"), QStringLiteral("accountType 应为 1 或 2"));
        PlatformUser user;
        // The same pair of checks as in userEndpoint, needed here because this path does not go
        // through that wrapper.
        if (!server.gatewayUser(in, &user, &failure) || !server.tenantMatches(in, user, &failure))
            return failure;
        return svc.sdk.userToken(user, body, in.address());
    });
}
