#pragma once

#include "httphelper.h"

// The participant limit of the user's organisation. Success emits "result:" + the number
// in the general format with 6 significant digits ("result:300", "result:1e+06") when
// "result" is a JSON number, nothing otherwise. Failure: "error:" + errorMsg; network
// error: "error:" + NetworkError name; time-out: "error:请求超时".
class TmMtgMaxPeopleHttp : public HttpHelper {
    Q_OBJECT
public:
    explicit TmMtgMaxPeopleHttp(QObject* parent = nullptr);

    // GET serviceUrl + "tencent-meeting/meeting/getMeetingMaxPeople?access_token=" +
    // gatewayAccessToken + "&tenant_info=…".
    void send(const QString& tenantInfo);

signals:
    void sendTmMtgMaxPeopleResultSignal(QString result);

private:
    void emitResult(const QString& text) override { emit sendTmMtgMaxPeopleResultSignal(text); }
    void onSuccess(const QJsonValue& result, const QJsonObject& reply) override;
};
