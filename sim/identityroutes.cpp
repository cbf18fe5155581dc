#include "identityroutes.h"

#include "platformserver.h"
#include "requestinput.h"

namespace {
const int maxField = 128;

// The shared first check of the sign-in forms: every named value present and of sane size.
bool present(const RequestInput& in, std::initializer_list<const char*> names, ServiceAnswer* failure)
{
    for (const char* n : names) {
        const QString v = in.value(n);
        if (v.isEmpty()) {
            *failure = Failures::missing(QString::fromLatin1(n));
            return false;
        }
        if (v.size() > maxField) {
            *failure = ServiceAnswer::fail(QStringLiteral("400"),
                                           QStringLiteral("参数过长：") + QString::fromLatin1(n));
            return false;
        }
    }
    return true;
}
} // namespace

void IdentityRoutes::install(PlatformServer& server)
{
    AccountService& accounts = server.services().accounts;
    const std::string base = "/capital-idm/api/user/";

    LoginThrottle& throttle = server.services().logins;
    server.json("POST", base + "loginByType", [&accounts, &throttle](const RequestInput& in) {
        ServiceAnswer failure;
        const QString type = in.value("type");
        if (type == QLatin1String("2")) {
            if (!present(in, {"companyCode", "userName", "password"}, &failure))
                return failure;
            // Checked before the hash: a shut-out guesser costs no Argon2 work.
            const QString account = in.value("companyCode") + QLatin1Char('/') + in.value("userName");
            return throttle.guard(account, in.address(), QStringLiteral("1001"), [&] {
                return accounts.loginByPassword(in.value("companyCode"), in.value("userName"),
                                                QString::fromStdString(in.raw().get_param_value("password")),
                                                in.value("loginType"));
            });
        }
        if (type == QLatin1String("1")) {
            if (!present(in, {"companyCode", "mobile", "verifyCode"}, &failure))
                return failure;
            return accounts.loginByPhone(in.value("companyCode"), in.value("mobile"), in.value("verifyCode"),
                                         in.value("loginType"), in.address());
        }
        return ServiceAnswer::fail(QStringLiteral("400"), QStringLiteral("不支持的登录方式"));
    });

    server.json("POST", base + "simulateLogin", [&accounts](const RequestInput& in) {
        ServiceAnswer failure;
        if (!present(in, {"companyCode", "userId"}, &failure))
            return failure;
        // Anyone can name a user: only the credential the platform issued for this link
        // signs that user in, and a request without one is refused like a wrong one.
        return accounts.loginByLinkTicket(in.value("companyCode"), in.value("userId"), in.value("ticket"));
    });

    server.json("POST", base + "autoLoginByOpenIdForMobile", [&accounts](const RequestInput& in) {
        ServiceAnswer failure;
        if (!present(in, {"openId"}, &failure))
            return failure;
        return accounts.loginByOpenId(in.value("openId"), in.value("uid"), in.value("unionid"));
    });

    server.json("POST", base + "simulateLoginByUUID", [&accounts](const RequestInput& in) {
        ServiceAnswer failure;
        if (!present(in, {"uuid"}, &failure))
            return failure;
        return accounts.loginByUuid(in.value("uuid"));
    });

    server.json("POST", base + "getVerifyCode", [&server, &accounts](const RequestInput& in) {
        ServiceAnswer failure;
        if (!server.serviceToken(in, &failure))
            return failure;
        if (!present(in, {"companyCode", "userName"}, &failure))
            return failure;
        return accounts.sendLoginSms(in.value("companyCode"), in.value("userName"));
    });

    server.json("POST", base + "getWeixinLoginUrl",
                [&accounts](const RequestInput&) { return ServiceAnswer::ok(accounts.newQrLogin()); });

    server.json("POST", base + "getBindingStatus", [&accounts](const RequestInput& in) {
        ServiceAnswer failure;
        if (!present(in, {"uuid"}, &failure))
            return failure;
        return accounts.qrStatus(in.value("uuid"));
    });
}
