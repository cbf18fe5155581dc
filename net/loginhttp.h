#pragma once

#include "httphelper.h"

// Sign-in to the identity service, five ways, one shared handler. Success stores the
// user's tokens and names into baseValues and emits "". A "result" that is not an object
// emits nothing and stores nothing. Failure: errorMsg; network error: the bare
// NetworkError name; time-out: "error:请求超时".
class LoginHttp : public HttpHelper {
    Q_OBJECT
public:
    explicit LoginHttp(QObject* parent = nullptr);

    // All POST idmUrl + path with a form body, no Authorization.
    // "api/user/loginByType": type=2, appId, companyCode, userName, password, loginType.
    void sendAccountLogin(const QString& companyCode, const QString& userName, const QString& password,
                          int loginType);
    // "api/user/loginByType": type=1, appId, companyCode, mobile, verifyCode, loginType.
    void sendPhoneLogin(const QString& companyCode, const QString& mobile, const QString& verifyCode,
                        int loginType);
    // "api/user/simulateLogin": appId, companyCode, userId (and ticket, the one-time
    // credential the platform issued for a sign-in link, when there is one).
    void sendSimulateLogin(const QString& companyCode, const QString& userId,
                           const QString& ticket = QString());
    // "api/user/autoLoginByOpenIdForMobile": openId, uid, unionid, loginImei=pc, appId.
    void sendOpenIdLogin(const QString& openId, const QString& uid, const QString& unionId);
    // "api/user/simulateLoginByUUID": uuid.
    void sendUuidLogin(const QString& uuid);

signals:
    void sendLoginResultSignal(QString result);

private:
    // A form key and its value.
    using Credential = QPair<QByteArray, QString>;
    // The account and the phone sign-in share one address and differ in type and credentials.
    void postLoginByType(const char* type, const QString& companyCode, const Credential& who,
                         const Credential& proof, int loginType);
    void emitResult(const QString& text) override { emit sendLoginResultSignal(text); }
    void onSuccess(const QJsonValue& result, const QJsonObject& reply) override;
};
