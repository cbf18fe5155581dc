#pragma once

#include "loginthrottle.h"
#include "serviceanswer.h"

#include <QJsonObject>
#include <QString>

class PlatformStore;
struct PlatformContext;

struct PlatformUser {
    QString id;
    QString companyCode;
    QString account;
    QString personName;
    QString meetingName;
    QString phone;
    QString countryCode;
    QString openId;
    QString uid;
    QString unionId;
    bool valid() const { return !id.isEmpty(); }
};

struct PlatformCompany {
    QString code;
    QString name;
    QString ipoFlag;
    QString tenantInfo;
    int capacity = 0;
    bool valid() const { return !code.isEmpty(); }
};

// Companies, users, the tokens the services hand out, SMS codes and the WeChat QR sign-in.
class AccountService {
public:
    AccountService(PlatformStore& store, const PlatformContext& context);

    PlatformCompany company(const QString& code);
    PlatformCompany companyByTenant(const QString& tenantInfo);
    PlatformUser user(const QString& id);
    // The edition a company signs in with: 1 listed company, 2 regulator, 3 financial institution.
    static int edition(const QString& ipoFlag);

    ServiceAnswer loginByPassword(const QString& companyCode, const QString& account, const QString& password,
                                  const QString& loginType);
    ServiceAnswer loginByPhone(const QString& companyCode, const QString& phone, const QString& code,
                               const QString& loginType, const QString& address);
    // A meeting link may sign a person in only with a credential the platform issued for
    // that link: one use, ten minutes, bound to the company and user it names (user id,
    // account or phone, resolved to the person when it is issued). Empty for an unknown user.
    QString issueLinkTicket(const QString& companyCode, const QString& userId);
    ServiceAnswer loginByLinkTicket(const QString& companyCode, const QString& userId, const QString& ticket);
    ServiceAnswer loginByOpenId(const QString& openId, const QString& uid, const QString& unionId);
    ServiceAnswer loginByUuid(const QString& uuid);

    // Tokens: "service" (the client's own, OAuth), "gateway" (a signed-in user's),
    // "id" (what the meeting SDK signs in with). Empty subject = unknown or expired.
    QString issueToken(const QString& kind, const QString& subject, int lifetime);
    QString tokenSubject(const QString& kind, const QString& token);
    bool expireToken(const QString& token);
    int expireTokens(const QString& kind);

    // SMS codes: six digits, valid for the configured lifetime, one live code per phone.
    QString sendSmsCode(const QString& countryCode, const QString& phone);
    // Spends the phone's code when it is right; "1005" when it is wrong or gone, "1006" while
    // the phone or the client's address is shut out for wrong codes. Every endpoint that takes
    // a code comes here, so guesses spread over several of them count as one run.
    ServiceAnswer verifySmsCode(const QString& countryCode, const QString& phone, const QString& code,
                                const QString& address);
    void forgetCodeGuesses();
    QJsonObject lastSmsCode(const QString& countryCode, const QString& phone);
    ServiceAnswer sendLoginSms(const QString& companyCode, const QString& phone);

    // WeChat QR sign-in.
    QJsonObject newQrLogin();
    ServiceAnswer qrStatus(const QString& uuid);
    // Marks the code as scanned by a WeChat identity (its openId; empty = the first bound one).
    // Returns the text of the page the phone shows.
    ServiceAnswer scanQr(const QString& uuidOrCode, const QString& openId, bool byShortCode);
    QString latestQrUuid();

    void setPhone(const QString& userId, const QString& countryCode, const QString& phone);
    void setMeetingName(const QString& userId, const QString& name);

    static QString normalCountryCode(const QString& code);
    static QString normalPhone(const QString& phone);

private:
    ServiceAnswer loginAnswer(const PlatformUser& u);
    // The user a link names by id, account or phone; no sign-in of its own.
    PlatformUser linkedUser(const QString& companyCode, const QString& userId);
    PlatformUser userWhere(const QString& condition, const QVariantList& args);
    bool checkSmsCode(const QString& countryCode, const QString& phone, const QString& code);

    PlatformStore& store;
    const PlatformContext& context;
    // Keyed by the phone the code was sent to, not by the route: a new code for the same
    // phone does not start the run again.
    LoginThrottle codeGuesses;
};
