#include "accountservice.h"

#include "platformclock.h"
#include "platformcontext.h"
#include "platformcrypto.h"
#include "platformlog.h"
#include "platformstore.h"

#include <QJsonArray>

namespace {
PlatformUser toUser(const SqliteDb::Row& r)
{
    PlatformUser u;
    u.id = r.value("id").toString();
    u.companyCode = r.value("company_code").toString();
    u.account = r.value("account").toString();
    u.personName = r.value("person_name").toString();
    u.meetingName = r.value("meeting_name").toString();
    u.phone = r.value("phone").toString();
    u.countryCode = r.value("country_code").toString();
    u.openId = r.value("wx_open_id").toString();
    u.uid = r.value("wx_uid").toString();
    u.unionId = r.value("wx_union_id").toString();
    return u;
}

PlatformCompany toCompany(const SqliteDb::Row& r)
{
    PlatformCompany c;
    c.code = r.value("code").toString();
    c.name = r.value("name").toString();
    c.ipoFlag = r.value("ipo_flag").toString();
    c.tenantInfo = r.value("tenant_info").toString();
    c.capacity = r.value("capacity").toInt();
    return c;
}

QString phoneKey(const QString& countryCode, const QString& phone)
{
    return AccountService::normalCountryCode(countryCode) + QLatin1Char(' ') +
           AccountService::normalPhone(phone);
}

ServiceAnswer wrongCredentials()
{
    return ServiceAnswer::fail(QStringLiteral("1001"), QStringLiteral("用户名或密码错误"));
}

const char* const wrongCodeError = "1005";
} // namespace

AccountService::AccountService(PlatformStore& s, const PlatformContext& c) : store(s), context(c) {}

QString AccountService::normalCountryCode(const QString& code)
{
    // A "+" sent unencoded in a form arrives as a space; a bare "86" means the same.
    QString c = code.trimmed();
    if (c.startsWith(QLatin1String("%2B"), Qt::CaseInsensitive))
        c = c.mid(3);
    if (c.startsWith(QLatin1Char('+')))
        c = c.mid(1);
    if (c.isEmpty())
        c = QStringLiteral("86");
    return QLatin1Char('+') + c;
}

QString AccountService::normalPhone(const QString& phone)
{
    QString digits;
    for (QChar ch : phone)
        if (ch.isDigit())
            digits.append(ch);
    return digits;
}

int AccountService::edition(const QString& ipoFlag)
{
    if (ipoFlag == QLatin1String("8"))
        return 3;
    if (ipoFlag == QLatin1String("2") || ipoFlag == QLatin1String("4") || ipoFlag == QLatin1String("7"))
        return 2;
    return 1;
}

PlatformCompany AccountService::company(const QString& code)
{
    return store.locked([&](SqliteDb& db) {
        return toCompany(db.first(QStringLiteral("SELECT * FROM companies WHERE code=?"), {code}));
    });
}

PlatformCompany AccountService::companyByTenant(const QString& tenantInfo)
{
    return store.locked([&](SqliteDb& db) {
        return toCompany(
            db.first(QStringLiteral("SELECT * FROM companies WHERE tenant_info=?"), {tenantInfo}));
    });
}

PlatformUser AccountService::userWhere(const QString& condition, const QVariantList& args)
{
    return store.locked([&](SqliteDb& db) {
        return toUser(db.first(QStringLiteral("SELECT * FROM users WHERE ") + condition, args));
    });
}

PlatformUser AccountService::user(const QString& id)
{
    return userWhere(QStringLiteral("id=?"), {id});
}

ServiceAnswer AccountService::loginAnswer(const PlatformUser& u)
{
    const PlatformCompany c = company(u.companyCode);
    const QString gateway = issueToken(QStringLiteral("gateway"), u.id, context.tokenLifetime);
    const QString access = issueToken(QStringLiteral("enterprise"), u.id, context.tokenLifetime);
    const QString refresh = issueToken(QStringLiteral("refresh"), u.id, 30 * 24 * 3600);
    QJsonObject r{{"userId", u.id},
                  {"zqUserName", u.account},
                  {"userName", u.account},
                  {"nickName", u.personName},
                  {"personName", u.personName},
                  {"companyCode", u.companyCode},
                  {"companyName", c.name},
                  {"ipoFlag", c.ipoFlag},
                  {"interfaceUrl", context.baseUrl + QStringLiteral("enterprise/api/")},
                  {"enterpriseApiUrl", context.baseUrl + QStringLiteral("enterprise/api/")},
                  {"userMobile", u.phone},
                  {"mobile", u.phone},
                  {"internationalTelephoneCode", u.countryCode},
                  {"accessToken", access},
                  {"refreshToken", refresh},
                  {"gateway_tenant_info", c.tenantInfo},
                  {"gateway_access_token", gateway},
                  {"bindCompanyInfo", QJsonObject()}};
    if (!u.openId.isEmpty()) {
        r.insert(QStringLiteral("openId"), u.openId);
        r.insert(QStringLiteral("uid"), u.uid);
        r.insert(QStringLiteral("unionId"), u.unionId);
    }
    PlatformLog::line(QStringLiteral("signed in %1 (%2)").arg(u.account, u.companyCode));
    return ServiceAnswer::ok(r);
}

ServiceAnswer AccountService::loginByPassword(const QString& companyCode, const QString& account,
                                              const QString& password, const QString& loginType)
{
    const PlatformCompany c = company(companyCode);
    if (!c.valid())
        return ServiceAnswer::fail(QStringLiteral("1002"), QStringLiteral("企业代码不存在"));
    if (!loginType.isEmpty() && loginType != QString::number(edition(c.ipoFlag)))
        return ServiceAnswer::fail(QStringLiteral("1003"), QStringLiteral("企业代码与所选版本不符"));
    const SqliteDb::Row row = store.locked([&](SqliteDb& db) {
        return db.first(QStringLiteral("SELECT * FROM users WHERE company_code=? AND account=?"),
                        {companyCode, account});
    });
    // The hash is checked outside the lock: it is slow on purpose.
    if (row.isEmpty() || !PlatformCrypto::checkPassword(row.value("password_hash").toString(), password))
        return wrongCredentials();
    return loginAnswer(toUser(row));
}

ServiceAnswer AccountService::loginByPhone(const QString& companyCode, const QString& phone,
                                           const QString& code, const QString& loginType,
                                           const QString& address)
{
    const PlatformCompany c = company(companyCode);
    if (!c.valid())
        return ServiceAnswer::fail(QStringLiteral("1002"), QStringLiteral("企业代码不存在"));
    if (!loginType.isEmpty() && loginType != QString::number(edition(c.ipoFlag)))
        return ServiceAnswer::fail(QStringLiteral("1003"), QStringLiteral("企业代码与所选版本不符"));
    const PlatformUser u = userWhere(QStringLiteral("company_code=? AND phone=? AND phone<>''"),
                                     {companyCode, normalPhone(phone)});
    if (!u.valid())
        return ServiceAnswer::fail(QStringLiteral("1004"), QStringLiteral("该手机号未在企业中登记"));
    const ServiceAnswer verified = verifySmsCode(u.countryCode, u.phone, code, address);
    return verified.success ? loginAnswer(u) : verified;
}

PlatformUser AccountService::linkedUser(const QString& companyCode, const QString& userId)
{
    // The platform's companion applications name a user by id, account or phone.
    return userWhere(QStringLiteral("company_code=? AND (id=? OR account=? OR (phone<>'' AND phone=?))"),
                     {companyCode, userId, userId, normalPhone(userId)});
}

QString AccountService::issueLinkTicket(const QString& companyCode, const QString& userId)
{
    // Resolved now: a phone number bound to another account later does not move the link.
    const PlatformUser u = linkedUser(companyCode, userId);
    if (!u.valid())
        return QString();
    return issueToken(QStringLiteral("link"),
                      companyCode + QLatin1Char('\n') + userId + QLatin1Char('\n') + u.id, 600);
}

ServiceAnswer AccountService::loginByLinkTicket(const QString& companyCode, const QString& userId,
                                                const QString& ticket)
{
    const ServiceAnswer refused =
        ServiceAnswer::fail(QStringLiteral("1008"), QStringLiteral("登录链接已失效，请重新登录"));
    if (ticket.isEmpty())
        return refused;
    // Spent whatever the outcome, so a guessed pair cannot be tried against it again.
    const QString subject = tokenSubject(QStringLiteral("link"), ticket);
    expireToken(ticket);
    const QString named = companyCode + QLatin1Char('\n') + userId + QLatin1Char('\n');
    if (!subject.startsWith(named))
        return refused;
    const PlatformUser u = user(subject.mid(named.size()));
    if (!u.valid() || u.companyCode != companyCode)
        return refused;
    return loginAnswer(u);
}

ServiceAnswer AccountService::loginByOpenId(const QString& openId, const QString& uid, const QString& unionId)
{
    const PlatformUser u = userWhere(QStringLiteral("wx_open_id=?"), {openId});
    // An open id is no secret (it travels in every WeChat answer): the whole stored identity,
    // with the union id only a sign-in handed out, has to match.
    if (!u.valid() || uid.isEmpty() || unionId.isEmpty() || uid != u.uid || unionId != u.unionId)
        return ServiceAnswer::fail(QStringLiteral("1007"),
                                   QStringLiteral("该微信未绑定账号，请使用其他方式登录"));
    return loginAnswer(u);
}

ServiceAnswer AccountService::loginByUuid(const QString& uuid)
{
    const QString userId = store.locked([&](SqliteDb& db) -> QString {
        const SqliteDb::Row r = db.first(QStringLiteral("SELECT * FROM qr_logins WHERE uuid=?"), {uuid});
        if (r.isEmpty() || r.value("status").toString() != QLatin1String("3") ||
            r.value("used").toInt() != 0 || r.value("expires_at").toLongLong() < PlatformClock::now())
            return QString();
        // One sign-in per scanned code.
        db.run(QStringLiteral("UPDATE qr_logins SET used=1 WHERE uuid=?"), {uuid});
        return r.value("user_id").toString();
    });
    const PlatformUser u = user(userId);
    if (!u.valid())
        return ServiceAnswer::fail(QStringLiteral("1008"), QStringLiteral("二维码未绑定或已失效"));
    return loginAnswer(u);
}

QString AccountService::issueToken(const QString& kind, const QString& subject, int lifetime)
{
    const QString token = PlatformCrypto::randomHex(24);
    store.locked([&](SqliteDb& db) {
        const qint64 now = PlatformClock::now();
        db.run(QStringLiteral("DELETE FROM tokens WHERE expires_at < ?"), {now - 24 * 3600});
        db.run(QStringLiteral("INSERT INTO tokens(digest, kind, subject, expires_at) VALUES (?, ?, ?, ?)"),
               {PlatformCrypto::digest(token), kind, subject, now + lifetime});
    });
    return token;
}

QString AccountService::tokenSubject(const QString& kind, const QString& token)
{
    if (token.isEmpty() || token.size() > 256)
        return QString();
    return store.locked([&](SqliteDb& db) {
        return db
            .first(QStringLiteral("SELECT subject FROM tokens WHERE digest=? AND kind=? AND expires_at>=?"),
                   {PlatformCrypto::digest(token), kind, PlatformClock::now()})
            .value("subject")
            .toString();
    });
}

bool AccountService::expireToken(const QString& token)
{
    return store.locked([&](SqliteDb& db) {
        return db.run(QStringLiteral("UPDATE tokens SET expires_at=? WHERE digest=?"),
                      {PlatformClock::now() - 1, PlatformCrypto::digest(token)}) > 0;
    });
}

int AccountService::expireTokens(const QString& kind)
{
    return store.locked([&](SqliteDb& db) {
        if (kind == QLatin1String("all"))
            return db.run(QStringLiteral("UPDATE tokens SET expires_at=?"), {PlatformClock::now() - 1});
        return db.run(QStringLiteral("UPDATE tokens SET expires_at=? WHERE kind=?"),
                      {PlatformClock::now() - 1, kind});
    });
}

QString AccountService::sendSmsCode(const QString& countryCode, const QString& phone)
{
    const QString code = PlatformCrypto::randomDigits(6);
    const QString key = phoneKey(countryCode, phone);
    store.locked([&](SqliteDb& db) {
        const qint64 now = PlatformClock::now();
        db.run(
            QStringLiteral("INSERT INTO sms_codes(phone_key, code, expires_at, sent_at) VALUES (?, ?, ?, ?) "
                           "ON CONFLICT(phone_key) DO UPDATE SET code=excluded.code, "
                           "expires_at=excluded.expires_at, sent_at=excluded.sent_at"),
            {key, code, now + context.smsLifetime, now});
    });
    // What a real phone would receive: the simulator's log is the phone.
    PlatformLog::line(QStringLiteral("SMS to %1: verification code %2 (valid %3 s)")
                          .arg(key, code)
                          .arg(context.smsLifetime));
    return code;
}

bool AccountService::checkSmsCode(const QString& countryCode, const QString& phone, const QString& code)
{
    if (code.isEmpty())
        return false;
    const QString key = phoneKey(countryCode, phone);
    return store.locked([&](SqliteDb& db) {
        const SqliteDb::Row r = db.first(QStringLiteral("SELECT * FROM sms_codes WHERE phone_key=?"), {key});
        if (r.isEmpty() || r.value("expires_at").toLongLong() < PlatformClock::now())
            return false;
        if (r.value("code").toString() != code.trimmed())
            return false;
        // A code signs in once.
        db.run(QStringLiteral("DELETE FROM sms_codes WHERE phone_key=?"), {key});
        return true;
    });
}

ServiceAnswer AccountService::verifySmsCode(const QString& countryCode, const QString& phone,
                                            const QString& code, const QString& address)
{
    return codeGuesses.guard(phoneKey(countryCode, phone), address, QLatin1String(wrongCodeError), [&] {
        return checkSmsCode(countryCode, phone, code)
                   ? ServiceAnswer::ok(true)
                   : ServiceAnswer::fail(QLatin1String(wrongCodeError), QStringLiteral("验证码错误或已过期"));
    });
}

void AccountService::forgetCodeGuesses()
{
    codeGuesses.clear();
}

QJsonObject AccountService::lastSmsCode(const QString& countryCode, const QString& phone)
{
    const QString key = phoneKey(countryCode, phone);
    return store.locked([&](SqliteDb& db) {
        const SqliteDb::Row r = db.first(QStringLiteral("SELECT * FROM sms_codes WHERE phone_key=?"), {key});
        if (r.isEmpty())
            return QJsonObject();
        return QJsonObject{{"phone", key},
                           {"code", r.value("code").toString()},
                           {"expiresAt", r.value("expires_at").toLongLong()},
                           {"valid", r.value("expires_at").toLongLong() >= PlatformClock::now()}};
    });
}

ServiceAnswer AccountService::sendLoginSms(const QString& companyCode, const QString& phone)
{
    if (!company(companyCode).valid())
        return ServiceAnswer::fail(QStringLiteral("1002"), QStringLiteral("企业代码不存在"));
    const PlatformUser u = userWhere(QStringLiteral("company_code=? AND phone=? AND phone<>''"),
                                     {companyCode, normalPhone(phone)});
    if (!u.valid())
        return ServiceAnswer::fail(QStringLiteral("1004"), QStringLiteral("该手机号未在企业中登记"));
    sendSmsCode(u.countryCode, u.phone);
    return ServiceAnswer::ok(true);
}

QJsonObject AccountService::newQrLogin()
{
    const QString uuid = PlatformCrypto::randomHex(16);
    QString code;
    store.locked([&](SqliteDb& db) {
        const qint64 now = PlatformClock::now();
        db.run(QStringLiteral("DELETE FROM qr_logins WHERE expires_at < ?"), {now - 3600});
        for (;;) {
            code = PlatformCrypto::randomShortCode(6);
            if (db.run(QStringLiteral("INSERT INTO qr_logins(uuid, short_code, status, expires_at) "
                                      "VALUES (?, ?, '1', ?)"),
                       {uuid, code, now + context.qrLifetime}) == 1)
                break;
        }
    });
    return QJsonObject{{"uuid", uuid}, {"weixinLoginUrl", context.baseUrl + QStringLiteral("q/") + code}};
}

ServiceAnswer AccountService::qrStatus(const QString& uuid)
{
    const SqliteDb::Row r = store.locked([&](SqliteDb& db) {
        return db.first(QStringLiteral("SELECT * FROM qr_logins WHERE uuid=?"), {uuid});
    });
    if (r.isEmpty())
        return ServiceAnswer::fail(QStringLiteral("1009"), QStringLiteral("二维码不存在"));
    if (r.value("expires_at").toLongLong() < PlatformClock::now())
        return ServiceAnswer::fail(QStringLiteral("1010"), QStringLiteral("二维码已失效，请刷新"));
    return ServiceAnswer::ok(QJsonObject{{"uuid", uuid}, {"bindingStatus", r.value("status").toString()}});
}

ServiceAnswer AccountService::scanQr(const QString& uuidOrCode, const QString& openId, bool byShortCode)
{
    return store.locked([&](SqliteDb& db) {
        const SqliteDb::Row r =
            db.first(byShortCode ? QStringLiteral("SELECT * FROM qr_logins WHERE short_code=?")
                                 : QStringLiteral("SELECT * FROM qr_logins WHERE uuid=?"),
                     {uuidOrCode});
        if (r.isEmpty())
            return ServiceAnswer::fail(QStringLiteral("1009"), QStringLiteral("二维码不存在"));
        if (r.value("expires_at").toLongLong() < PlatformClock::now())
            return ServiceAnswer::fail(QStringLiteral("1010"), QStringLiteral("二维码已失效，请刷新"));
        const SqliteDb::Row u =
            openId.isEmpty() ? db.first(QStringLiteral(
                                   "SELECT * FROM users WHERE wx_open_id IS NOT NULL ORDER BY id LIMIT 1"))
                             : db.first(QStringLiteral("SELECT * FROM users WHERE wx_open_id=?"), {openId});
        if (u.isEmpty()) {
            // Scanned by a WeChat account that no platform account is bound to.
            db.run(QStringLiteral("UPDATE qr_logins SET status='4' WHERE uuid=?"), {r.value("uuid")});
            return ServiceAnswer::fail(QStringLiteral("1007"), QStringLiteral("该微信未绑定账号"),
                                       QJsonObject{{"bindingStatus", "4"}});
        }
        db.run(QStringLiteral("UPDATE qr_logins SET status='3', user_id=? WHERE uuid=?"),
               {u.value("id"), r.value("uuid")});
        PlatformLog::line(QStringLiteral("WeChat code scanned by %1").arg(u.value("account").toString()));
        return ServiceAnswer::ok(QJsonObject{{"uuid", r.value("uuid").toString()},
                                             {"bindingStatus", "3"},
                                             {"personName", u.value("person_name").toString()},
                                             {"account", u.value("account").toString()}});
    });
}

QString AccountService::latestQrUuid()
{
    return store.locked([&](SqliteDb& db) {
        return db
            .first(QStringLiteral(
                "SELECT uuid FROM qr_logins WHERE status<>'3' ORDER BY expires_at DESC, rowid DESC LIMIT 1"))
            .value("uuid")
            .toString();
    });
}

void AccountService::setPhone(const QString& userId, const QString& countryCode, const QString& phone)
{
    store.locked([&](SqliteDb& db) {
        db.run(QStringLiteral("UPDATE users SET phone=?, country_code=? WHERE id=?"),
               {normalPhone(phone), normalCountryCode(countryCode), userId});
    });
}

void AccountService::setMeetingName(const QString& userId, const QString& name)
{
    store.locked([&](SqliteDb& db) {
        db.run(QStringLiteral("UPDATE users SET meeting_name=? WHERE id=?"), {name, userId});
    });
}
