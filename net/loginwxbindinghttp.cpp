#include "loginwxbindinghttp.h"

#include <QDebug>

#include "basevalues.h"
#include "logmask.h"

LoginWxBindingHttp::LoginWxBindingHttp(QObject* parent) : HttpHelper(parent) {}

void LoginWxBindingHttp::sendBindingStatus(const QString& uuid)
{
    post(baseValues->idmUrl + QStringLiteral("api/user/getBindingStatus"), "uuid=" + formValue(uuid));
}

void LoginWxBindingHttp::handleReply(QNetworkReply* reply, QByteArray body, int status)
{
    const ReplyOutcome r = classifyReply(reply, body, status, "LoginWxBinding error code:",
                                         "LoginWxBinding error:", "LoginWxBinding error:");
    if (settleUnsuccessful(r, [this](const QString& text) { emit sendLoginWxBindingResultSignal(text); }))
        return;
    if (!r.result.isObject())
        return;
    const QJsonObject result = r.result.toObject();
    qDebug().noquote() << maskedJson(result);
    emit sendLoginWxBindingResultSignal(result.value(QStringLiteral("bindingStatus")).toString());
}
