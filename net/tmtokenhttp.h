#pragma once

#include "httphelper.h"

// The meeting token with which the client signs in to the SDK, for a signed-in user or a
// guest. Success with a "result" object stores the SDK sign-in data, loginStatus, the
// names, the phone (only where none is known yet) and the summary fields, then emits "";
// an answer that is no JSON object, or whose "result" is none, emits
// "服务返回的数据无法识别，请稍后再试". Failure: errorMsg; network error: the bare
// NetworkError name; time-out: "error:请求超时".
class TmTokenHttp : public HttpHelper {
    Q_OBJECT
public:
    explicit TmTokenHttp(QObject* parent = nullptr);

    // POST JSON serviceUrl + "tencent-meeting/user/token?tenant_info=…", Authorization
    // gatewayAccessToken; body "accountType":"1" and each of telephone, mobileCountryCode,
    // verifyCode that is not empty.
    void sendUserToken(const QString& tenantInfo, const QString& telephone, const QString& mobileCountryCode,
                       const QString& verifyCode);
    // POST JSON serviceUrl + "tencent-meeting/user/token?access_token=" + serviceAccessToken,
    // no Authorization of its own (one set by an earlier user send stays on the helper); body
    // "accountType":"2", serialNo, meetingCode, nickName, then each of telephone,
    // mobileCountryCode, verifyCode that is not empty.
    void sendGuestToken(const QString& serialNo, const QString& meetingCode, const QString& nickName,
                        const QString& telephone, const QString& mobileCountryCode,
                        const QString& verifyCode);

signals:
    void sendTmTokenResultSignal(QString result);

private:
    void emitResult(const QString& text) override { emit sendTmTokenResultSignal(text); }
    void onSuccess(const QJsonValue& result, const QJsonObject& reply) override;
    void onNotJson() override;
};
