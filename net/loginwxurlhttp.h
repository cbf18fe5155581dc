#pragma once

#include "httphelper.h"

// Starts a WeChat QR sign-in. Success with a "result" object stores wxLoginUrl and
// wxLoginUuid and emits ""; another "result" type emits nothing. Failure: errorMsg;
// network error: the bare NetworkError name; time-out: "error:请求超时".
class LoginWxUrlHttp : public HttpHelper {
    Q_OBJECT
public:
    explicit LoginWxUrlHttp(QObject* parent = nullptr);

    // POST idmUrl + "api/user/getWeixinLoginUrl", form "slightFlag=videoMeeting".
    void sendWxLoginUrl();

signals:
    void sendLoginWxUrlResultSignal(QString result);

private:
    void emitResult(const QString& text) override { emit sendLoginWxUrlResultSignal(text); }
    void onSuccess(const QJsonValue& result, const QJsonObject& reply) override;
};
