#pragma once

#include "httphelper.h"

// SDK credentials for a client that is not signed in. Success stores sdkId, sdkToken and
// ssoUrl from the "result" object and emits "". Failure, time-out and network error first
// empty the three fields, then emit "error:" + errorMsg, "error:请求超时" or "error:" +
// NetworkError name.
class TmSDKInfoHttp : public HttpHelper {
    Q_OBJECT
public:
    explicit TmSDKInfoHttp(QObject* parent = nullptr);

    // GET serviceUrl + "tencent-meeting/user/sdkInit?access_token=" + serviceAccessToken.
    void send();

signals:
    void sendTmSdkInfoResultSignal(QString result);

private:
    void emitResult(const QString& text) override { emit sendTmSdkInfoResultSignal(text); }
    void onSuccess(const QJsonValue& result, const QJsonObject& reply) override;
};
