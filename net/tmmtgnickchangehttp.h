#pragma once

#include "httphelper.h"

// Renames the user in the meeting service. Success emits "" when "result" is a JSON
// boolean, nothing otherwise. Failure: errorMsg; network error: the bare NetworkError
// name; time-out: "error:请求超时".
class TmMtgNickChangeHttp : public HttpHelper {
    Q_OBJECT
public:
    explicit TmMtgNickChangeHttp(QObject* parent = nullptr);

    // POST serviceUrl + "tencent-meeting/user/modifyUserName?tenant_info=…", form body
    // "userName=…", Authorization gatewayAccessToken.
    void send(const QString& tenantInfo, const QString& userName);

signals:
    void sendTmMtgNickChangeResultSignal(QString result);

private:
    void emitResult(const QString& text) override { emit sendTmMtgNickChangeResultSignal(text); }
    void onSuccess(const QJsonValue& result, const QJsonObject& reply) override;
};
