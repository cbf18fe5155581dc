#pragma once

#include "httphelper.h"

// Sends an SMS verification code to a phone. Success emits "" when "result" is a JSON
// boolean, nothing otherwise. Failure: errorMsg; network error: the bare NetworkError
// name; time-out: "error:请求超时".
class TmPhoneVerifyHttp : public HttpHelper {
    Q_OBJECT
public:
    explicit TmPhoneVerifyHttp(QObject* parent = nullptr);

    // GET serviceUrl + "tencent-meeting/user/getVerifyCode?access_token=" + serviceAccessToken
    // + "&telephone=…&mobileCountryCode=…" (a leading "+" travels as "%2B").
    void send(const QString& telephone, const QString& mobileCountryCode);

signals:
    void sendTmPhoneVerifyResultSignal(QString result);

private:
    void emitResult(const QString& text) override { emit sendTmPhoneVerifyResultSignal(text); }
    void onSuccess(const QJsonValue& result, const QJsonObject& reply) override;
};
