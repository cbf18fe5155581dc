#pragma once

#include "httphelper.h"

// Asks the identity service to send an SMS code for phone sign-in. Success emits "" when
// "result" is a JSON boolean, nothing otherwise. Failure: errorMsg; network error: the
// bare NetworkError name; time-out: "error:请求超时".
class LoginVerifyHttp : public HttpHelper {
    Q_OBJECT
public:
    explicit LoginVerifyHttp(QObject* parent = nullptr);

    // POST idmUrl + "api/user/getVerifyCode", Authorization serviceAccessToken,
    // form companyCode, userName, appId=video_meeting, sendSms=true.
    void sendVerifyCode(const QString& companyCode, const QString& userName);

signals:
    void sendLoginVerifyResultSignal(QString result);

private:
    void emitResult(const QString& text) override { emit sendLoginVerifyResultSignal(text); }
    void onSuccess(const QJsonValue& result, const QJsonObject& reply) override;
};
