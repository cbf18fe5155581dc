#pragma once

#include "httphelper.h"

// Creates a meeting, or changes one when the body carries its id. Success emits "result:"
// + the compact JSON of a "result" object or + a "result" string; another type emits
// nothing. Failure: "error:" + errorMsg; network error: "error:" + NetworkError name;
// time-out: "error:请求超时".
class TmMtgCreateHttp : public HttpHelper {
    Q_OBJECT
public:
    explicit TmMtgCreateHttp(QObject* parent = nullptr);

    // POST serviceUrl + "tencent-meeting/meeting/createMeeting?tenant_info=…" with the JSON
    // content type, Authorization gatewayAccessToken; body is compact JSON text, sent as UTF-8.
    void send(const QString& tenantInfo, const QString& body);

signals:
    void sendTmMtgCreateResultSignal(QString result);

private:
    void emitResult(const QString& text) override { emit sendTmMtgCreateResultSignal(text); }
    void onSuccess(const QJsonValue& result, const QJsonObject& reply) override;
};
