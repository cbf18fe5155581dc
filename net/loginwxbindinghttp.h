#pragma once

#include "httphelper.h"

// Asks whether the QR code of a uuid has been scanned and bound. Success with a "result"
// object emits its "bindingStatus" text (empty when missing); another "result" type emits
// nothing. Failure: errorMsg; network error: the bare NetworkError name; time-out:
// "error:请求超时".
class LoginWxBindingHttp : public HttpHelper {
    Q_OBJECT
public:
    explicit LoginWxBindingHttp(QObject* parent = nullptr);

    // POST idmUrl + "api/user/getBindingStatus", form "uuid=…".
    void sendBindingStatus(const QString& uuid);

signals:
    void sendLoginWxBindingResultSignal(QString result);

private:
    void emitResult(const QString& text) override { emit sendLoginWxBindingResultSignal(text); }
    void onSuccess(const QJsonValue& result, const QJsonObject& reply) override;
};
