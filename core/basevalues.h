#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

class QApplication;

// The one process-wide application record: configuration, service tokens, the signed-in
// user, the meeting being joined and the remembered sign-in data. GUI thread only.
struct BaseValues {
    QString versionName;
    QString versionNo;
    QString clientId;
    QString clientSecret;
    QString serviceUrl;
    QString serviceVmUrl;
    QString cloudUrl;
    QString idmUrl;
    QString guideUrl;
    QString updateUrl;
    QString updateExplain;
    QString serialNo;
    QString wmNickname;
    QString meetingHistory;
    QString autoLogin;
    QString rememberPassword;
    int loginType = 0;
    QString loginCompanyCode;
    QString loginUserName;
    QString loginPassword;
    int phoneLoginType = 0;
    QString phoneCompanyCode;
    QString phoneUserName;
    QString phoneTelephone;
    QString linkCompanyCode;
    QString linkUserName;
    QString linkTicket; // the one-time sign-in credential of the link-info file
    QString wxOpenId;
    QString wxUid;
    QString wxUnionId;
    QString micOn;
    QString cameraOn;
    QString serviceAccessToken;
    int serviceExpiresIn = 0;
    QString gatewayAccessToken;
    QString wxLoginUrl;
    QString wxLoginUuid;
    QString sdkId;
    QString sdkToken;
    QString ssoUrl;
    QString idToken;
    QString meetingName;
    QString loginStatus;
    QString tmUserId;
    QString companyCode;
    QString joinMeetingCode;
    QString currentMeetingCode;
    bool isLogin = false;
    bool logoutRequested = false;
    QString newVersion;
    QString updateContent;
    QString summaryJoinUrl;
    QString summaryMeetingId;
    QString summaryMeetingType;
    QString activityShortUrl;
    QString signatureUrl;
    QString signatureId;
    QMap<QString, QString> appParameters;
    QString userName;
    QString personName;
    QString tmPersonName;
    QString gatewayTenantInfo;
    QString accessToken;
    QString refreshToken;
    QString loginResult;
    QString phone;
    QString enterpriseApiUrl;
    QString mobileCountryCode;
};

extern BaseValues* baseValues;

// Start-up in two steps, so that a first run's disk flushes come after the first window:
// loadBaseValues() reads config.ini and the serial number (making a new one in memory when
// User.dat has none); saveNewSerialNumber() then writes such a new one to User.dat, and does
// nothing otherwise. initBaseValues() does both at once.
void loadBaseValues();
void loadSerialNumber();
void saveNewSerialNumber();
