#include "loginwxbindinghttp.h"

#include <QDebug>

#include "basevalues.h"
#include "logmask.h"

LoginWxBindingHttp::LoginWxBindingHttp(QObject* parent)
    : HttpHelper(parent, LogLines::named("LoginWxBinding"))
{
}

void LoginWxBindingHttp::sendBindingStatus(const QString& uuid)
{
    post(baseValues->idmUrl + QStringLiteral("api/user/getBindingStatus"), "uuid=" + formValue(uuid));
}

void LoginWxBindingHttp::onSuccess(const QJsonValue& answer, const QJsonObject&)
{
    if (!answer.isObject())
        return;
    const QJsonObject result = answer.toObject();
    qDebug().noquote() << maskedJson(result);
    emit sendLoginWxBindingResultSignal(result.value(QStringLiteral("bindingStatus")).toString());
}
