#pragma once

#include "httphelper.h"

// Company-code check. Success emits the edition code: "1" listed company, "2" regulator,
// "3" financial institution. Failure: the service's errorMsg; network error: the bare
// NetworkError name; time-out: "error:请求超时".
class LoginComVerifyHttp : public HttpHelper {
    Q_OBJECT
public:
    explicit LoginComVerifyHttp(QObject* parent = nullptr);

    // POST cloudUrl + "application/portCloudApplication", form "companyCode=…".
    void sendComVerify(const QString& companyCode);

signals:
    void sendComVerifyResultSignal(QString result);

private:
    void emitResult(const QString& text) override { emit sendComVerifyResultSignal(text); }
    void onSuccess(const QJsonValue& result, const QJsonObject& reply) override;
};
