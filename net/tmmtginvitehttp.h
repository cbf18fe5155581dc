#pragma once

#include "httphelper.h"

// The invitation data of a meeting. Success emits "info:" + the compact JSON of the
// "result" object ("info:{}" when it is no object). Failure: "error:" + errorMsg; network
// error: "error:" + NetworkError name; time-out: "error:请求超时".
class TmMtgInviteHttp : public HttpHelper {
    Q_OBJECT
public:
    explicit TmMtgInviteHttp(QObject* parent = nullptr);

    // POST serviceUrl + "tencent-meeting/meeting/invitationMessage?tenant_info=…&meetingCode=…",
    // empty form body, Authorization gatewayAccessToken.
    void send(const QString& tenantInfo, const QString& meetingCode);

signals:
    void sendTmMtgInviteResultSignal(QString result);

private:
    void emitResult(const QString& text) override { emit sendTmMtgInviteResultSignal(text); }
    void onSuccess(const QJsonValue& result, const QJsonObject& reply) override;
};
