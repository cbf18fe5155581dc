#pragma once

#include "httphelper.h"

// One meeting's detail. Success emits the "meetingInfoList" member of the "result" object
// as compact JSON array text ("[]" when missing). Failure: errorMsg; network error: the
// bare NetworkError name; time-out: "error:请求超时".
class TmMtgQueryDHttp : public HttpHelper {
    Q_OBJECT
public:
    explicit TmMtgQueryDHttp(QObject* parent = nullptr);

    // POST serviceUrl + "tencent-meeting/meeting/queryMeetingDetail?tenant_info=…&meetingCode=…
    // &instanceId=1", empty form body, Authorization gatewayAccessToken.
    void send(const QString& tenantInfo, const QString& meetingCode);

signals:
    void sendTmMtgQueryDResultSignal(QString result);

private:
    void emitResult(const QString& text) override { emit sendTmMtgQueryDResultSignal(text); }
    void onSuccess(const QJsonValue& result, const QJsonObject& reply) override;
};
