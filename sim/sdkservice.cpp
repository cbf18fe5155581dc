/*
 * Issues the id tokens with which users and guests enter meetings, and answers the provider's
 * checks of them. userToken and guestToken verify an SMS code when one is sent, choose a login
 * status and, only for status 1, store a small JSON object as the subject of a new token. checkSso
 * later turns that token back into its subject and reads the same keys, so writers and reader must
 * change together. Tokens live in the account service; this class keeps no state of its own beyond
 * references.
 */
#include "sdkservice.h"

#include "accountservice.h"
#include "meetingservice.h"
#include "platformclock.h"
#include "platformcontext.h"
#include "platformlog.h"

#include <QJsonDocument>

namespace {
// A value that is not a JSON string counts as absent: a meetingCode sent as the number 123 reads
// as empty and is reported missing.
QString member(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString().trimmed() : QString();
}

QString compact(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}
} // namespace

SdkService::SdkService(AccountService& a, MeetingService& m, const PlatformContext& c)
    : accounts(a), meetings(m), context(c)
{
}

// baseUrl must end in a slash, as the path is simply appended. checkSso compares against this
// exact text, including the trailing "idToken=".
QString SdkService::ssoUrl() const
{
    return context.baseUrl + QStringLiteral("provider/sso/login?idToken=");
}

ServiceAnswer SdkService::sdkInit()
{
    return ServiceAnswer::ok(
        QJsonObject{{"sdkId", context.sdkId}, {"sdkToken", context.sdkToken}, {"ssoUrl", ssoUrl()}});
}

QJsonObject SdkService::tokenResult(const QString& idToken) const
{
    return QJsonObject{
        {"sdkId", context.sdkId}, {"sdkToken", context.sdkToken}, {"ssoUrl", ssoUrl()}, {"idToken", idToken}};
}

ServiceAnswer SdkService::userToken(const PlatformUser& user, const QJsonObject& body, const QString& address)
{
    PlatformUser u = user;
    const QString telephone = AccountService::normalPhone(member(body, "telephone"));
    const QString countryCode = AccountService::normalCountryCode(member(body, "mobileCountryCode"));
    const QString code = member(body, "verifyCode");
    if (!code.isEmpty()) {
        // The phone-number screen: the account takes the number once its code is right.
        if (telephone.isEmpty())
            return Failures::missing(QStringLiteral("telephone"));
        // The code is checked before the number is stored, so a wrong code leaves the account as
        // it was.
        const ServiceAnswer verified = accounts.verifySmsCode(countryCode, telephone, code, address);
        if (!verified.success)
            return verified;
        accounts.setPhone(u.id, countryCode, telephone);
        // Reloads the account so that the status and the reply below see the new number.
        u = accounts.user(u.id);
    }
    // 1: accepted; 3: the account has no phone number yet.
    const int status = u.phone.isEmpty() ? 3 : 1;
    // Status 3 is still a successful answer, but with an empty idToken; the client can call again
    // with telephone and verifyCode to get one.
    const QString idToken =
        status == 1 ? accounts.issueToken(QStringLiteral("id"),
                                          compact(QJsonObject{{"type", "user"}, {"userId", u.id}}),
                                          context.tokenLifetime)
                    : QString();
    QJsonObject r = tokenResult(idToken);
    r.insert(QStringLiteral("loginStatus"), status);
    r.insert(QStringLiteral("userId"), u.id);
    r.insert(QStringLiteral("personName"), u.meetingName);
    r.insert(QStringLiteral("telephone"), u.phone);
    r.insert(QStringLiteral("mobileCountryCode"), u.countryCode);
    // Empty meeting fields keep the reply's keys the same as those of guestToken.
    r.insert(QStringLiteral("meetingName"), QString());
    r.insert(QStringLiteral("meetingId"), QString());
    r.insert(QStringLiteral("joinUrl"), QString());
    return ServiceAnswer::ok(r);
}

ServiceAnswer SdkService::guestToken(const QJsonObject& body, const QString& address)
{
    // Codes may be typed in groups: "123 456 789" is looked up as "123456789".
    const QString meetingCode = member(body, "meetingCode").remove(QLatin1Char(' '));
    const QString nickName = member(body, "nickName");
    const QString serialNo = member(body, "serialNo");
    if (meetingCode.isEmpty())
        return Failures::missing(QStringLiteral("meetingCode"));
    if (nickName.isEmpty())
        return Failures::missing(QStringLiteral("nickName"));
    if (nickName.size() > 50)
        return ServiceAnswer::fail(QStringLiteral("400"), QStringLiteral("入会昵称过长"));
    const SqliteDb::Row m = meetings.meeting(meetingCode);
    if (m.isEmpty())
        return ServiceAnswer::fail(QStringLiteral("2001"), QStringLiteral("会议不存在"));
    // The limit is the start of today, not the present moment: a meeting that ended at 09:00 today
    // can still be joined this afternoon, one that ended yesterday cannot.
    if (m.value("end_time").toLongLong() < PlatformClock::startOfToday())
        return ServiceAnswer::fail(QStringLiteral("3001"), QStringLiteral("会议已结束"));
    if (m.value("allow_guest").toInt() == 0)
        return ServiceAnswer::fail(QStringLiteral("2014"), QStringLiteral("该会议仅限企业内部成员参加"));
    const QString telephone = AccountService::normalPhone(member(body, "telephone"));
    const QString countryCode = AccountService::normalCountryCode(member(body, "mobileCountryCode"));
    const QString code = member(body, "verifyCode");
    bool verified = false;
    if (!code.isEmpty()) {
        if (telephone.isEmpty())
            return Failures::missing(QStringLiteral("telephone"));
        const ServiceAnswer checked = accounts.verifySmsCode(countryCode, telephone, code, address);
        if (!checked.success)
            return checked;
        verified = true;
    }
    // 1: may join; 2: this meeting wants the guest's phone number verified first.
    const int status = m.value("guest_needs_phone").toInt() != 0 && !verified ? 2 : 1;
    // The same serialNo gives the same guest id each time; guests who send none share
    // "guest-unknown".
    const QString guestId =
        QStringLiteral("guest-") + (serialNo.isEmpty() ? QStringLiteral("unknown") : serialNo.left(64));
    // A guest has no account to look up later, so the token's subject itself carries the name,
    // meeting code and phone.
    const QString idToken =
        status == 1 ? accounts.issueToken(QStringLiteral("id"),
                                          compact(QJsonObject{{"type", "guest"},
                                                              {"userId", guestId},
                                                              {"nickName", nickName},
                                                              {"meetingCode", meetingCode},
                                                              {"telephone", telephone},
                                                              {"mobileCountryCode", countryCode}}),
                                          context.tokenLifetime)
                    : QString();
    QJsonObject r = tokenResult(idToken);
    r.insert(QStringLiteral("loginStatus"), status);
    r.insert(QStringLiteral("userId"), guestId);
    r.insert(QStringLiteral("personName"), nickName);
    r.insert(QStringLiteral("telephone"), telephone);
    // A country code is returned only together with a phone number.
    r.insert(QStringLiteral("mobileCountryCode"), telephone.isEmpty() ? QString() : countryCode);
    r.insert(QStringLiteral("meetingName"), m.value("subject").toString());
    r.insert(QStringLiteral("meetingId"), m.value("id").toString());
    r.insert(QStringLiteral("joinUrl"), meetings.joinUrl(meetingCode));
    return ServiceAnswer::ok(r);
}

ServiceAnswer SdkService::checkSso(const QString& address, const QString& idToken)
{
    if (address != ssoUrl())
        return ServiceAnswer::fail(QStringLiteral("4001"), QStringLiteral("单点登录地址不正确"));
    const QString subject = accounts.tokenSubject(QStringLiteral("id"), idToken);
    if (subject.isEmpty())
        return ServiceAnswer::fail(QStringLiteral("4002"), QStringLiteral("idToken无效或已过期"));
    // The subject is the compact JSON written when the token was issued.
    const QJsonObject s = QJsonDocument::fromJson(subject.toUtf8()).object();
    QJsonObject r{
        {"accountType", s.value(QStringLiteral("type")).toString() == QLatin1String("user") ? "1" : "2"},
        {"userId", s.value(QStringLiteral("userId")).toString()}};
    // A user's name and company come from the account as it is now, so a rename after issuing
    // shows up; a guest's details are those fixed in the token.
    if (r.value(QStringLiteral("accountType")).toString() == QLatin1String("1")) {
        const PlatformUser u = accounts.user(s.value(QStringLiteral("userId")).toString());
        r.insert(QStringLiteral("personName"), u.meetingName);
        r.insert(QStringLiteral("companyCode"), u.companyCode);
    } else {
        r.insert(QStringLiteral("personName"), s.value(QStringLiteral("nickName")));
        r.insert(QStringLiteral("meetingCode"), s.value(QStringLiteral("meetingCode")));
    }
    return ServiceAnswer::ok(r);
}

ServiceAnswer SdkService::checkSdk(const QString& sdkId, const QString& sdkToken)
{
    // Both values must match, and the answer does not say which one differed.
    if (sdkId != context.sdkId || sdkToken != context.sdkToken)
        return ServiceAnswer::fail(QStringLiteral("4003"), QStringLiteral("SDK 凭据无效"));
    return ServiceAnswer::ok(true);
}

ServiceAnswer SdkService::providerMeeting(const QString& meetingCode)
{
    const SqliteDb::Row m = meetings.meeting(meetingCode);
    if (m.isEmpty())
        return ServiceAnswer::fail(QStringLiteral("2001"), QStringLiteral("会议不存在"));
    // Missing or non-boolean settings fall back to no waiting room, entry before the host allowed
    // and muting on join enabled.
    const QJsonObject settings = QJsonDocument::fromJson(m.value("settings").toString().toUtf8()).object();
    // Times go out as decimal strings. needPassword tests for NULL, so an empty but non-NULL
    // password still counts as one.
    return ServiceAnswer::ok(
        QJsonObject{{"meetingCode", m.value("code").toString()},
                    {"meetingId", m.value("id").toString()},
                    {"subject", m.value("subject").toString()},
                    {"hostUserId", m.value("host_user_id").toString()},
                    {"hostName", accounts.user(m.value("host_user_id").toString()).meetingName},
                    {"startTime", QString::number(m.value("start_time").toLongLong())},
                    {"endTime", QString::number(m.value("end_time").toLongLong())},
                    {"waitingRoom", settings.value(QStringLiteral("autoInWaitingRoom")).toBool()},
                    {"allowInBeforeHost", settings.value(QStringLiteral("allowInBeforeHost")).toBool(true)},
                    {"muteEnableJoin", settings.value(QStringLiteral("muteEnableJoin")).toBool(true)},
                    {"needPassword", !m.value("password").isNull()},
                    {"password", m.value("password").toString()},
                    {"joinUrl", meetings.joinUrl(m.value("code").toString())}});
}
