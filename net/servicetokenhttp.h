#pragma once

#include "httphelper.h"

// The client's own service token (OAuth client-credentials grant). Success stores
// serviceAccessToken and serviceExpiresIn and emits "". Failure (including a reply without
// "success"): errorMsg; network error: the bare NetworkError name; time-out:
// "error:请求超时".
class ServiceTokenHttp : public HttpHelper {
    Q_OBJECT
public:
    explicit ServiceTokenHttp(QObject* parent = nullptr);

    // POST serviceUrl + "oauth/token?grant_type=client_credentials&response_type=token
    // &client_id=…&client_secret=…", empty form body, no Authorization.
    void sendServiceToken();

signals:
    void sendServiceTokenResultSignal(QString result);

private:
    void emitResult(const QString& text) override { emit sendServiceTokenResultSignal(text); }
    void onSuccess(const QJsonValue& result, const QJsonObject& reply) override;
};
