#pragma once

#include "serviceanswer.h"

#include <QJsonObject>
#include <QString>

class AccountService;
class MeetingService;
struct PlatformContext;
struct PlatformUser;

// What the meeting SDK needs: its credentials, the meeting tokens users and guests sign in
// with, and the provider checks the SDK stand-in makes against this simulator.
class SdkService {
public:
    SdkService(AccountService& accounts, MeetingService& meetings, const PlatformContext& context);

    ServiceAnswer sdkInit();
    // address: the client's, which wrong SMS codes are counted by as well as by phone.
    ServiceAnswer userToken(const PlatformUser& user, const QJsonObject& body, const QString& address);
    ServiceAnswer guestToken(const QJsonObject& body, const QString& address);
    // The provider's single-sign-on check: the address must be this simulator's and the id
    // token one it issued and that has not expired.
    ServiceAnswer checkSso(const QString& ssoUrl, const QString& idToken);
    ServiceAnswer checkSdk(const QString& sdkId, const QString& sdkToken);
    ServiceAnswer providerMeeting(const QString& meetingCode);
    QString ssoUrl() const;

private:
    QJsonObject tokenResult(const QString& idToken) const;

    AccountService& accounts;
    MeetingService& meetings;
    const PlatformContext& context;
};
