#pragma once

#include "httphelper.h"

// Closes (deletes) meetings. Success emits "" when "result" is a JSON boolean, nothing
// otherwise. Failure: errorMsg; network error: the bare NetworkError name; time-out:
// "error:请求超时".
class TmMtgDeleteHttp : public HttpHelper {
    Q_OBJECT
public:
    explicit TmMtgDeleteHttp(QObject* parent = nullptr);

    // POST serviceUrl + "tencent-meeting/meeting/deleteMeeting?tenant_info=…&meetingCodes=…",
    // empty form body, Authorization gatewayAccessToken.
    void send(const QString& tenantInfo, const QString& meetingCodes);

signals:
    void sendTmMtgDeleteResultSignal(QString result);

private:
    void emitResult(const QString& text) override { emit sendTmMtgDeleteResultSignal(text); }
    void onSuccess(const QJsonValue& result, const QJsonObject& reply) override;
};
