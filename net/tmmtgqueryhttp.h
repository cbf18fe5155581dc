#pragma once

#include "httphelper.h"

// The signed-in user's meetings. Success emits "result" as compact JSON array text ("[]"
// when "result" is no array). Failure: errorMsg; network error: the bare NetworkError
// name; time-out: "error:请求超时".
class TmMtgQueryHttp : public HttpHelper
{
    Q_OBJECT
public:
    explicit TmMtgQueryHttp(QObject* parent = nullptr);

    // POST serviceUrl + "tencent-meeting/meeting/queryMeeting?tenant_info=…", empty form body,
    // Authorization gatewayAccessToken.
    void send(const QString& tenantInfo);

signals:
    void sendTmMtgQueryResultSignal(QString result);

protected:
    void handleReply(QNetworkReply* reply, QByteArray body, int status) override;
};
