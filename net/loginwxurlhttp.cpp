#include "loginwxurlhttp.h"

#include <QDebug>

#include "basevalues.h"
#include "logmask.h"

LoginWxUrlHttp::LoginWxUrlHttp(QObject* parent) : HttpHelper(parent, LogLines::named("LoginWxUrl")) {}

void LoginWxUrlHttp::sendWxLoginUrl()
{
    post(baseValues->idmUrl + QStringLiteral("api/user/getWeixinLoginUrl"), "slightFlag=videoMeeting");
}

void LoginWxUrlHttp::onSuccess(const QJsonValue& answer, const QJsonObject&)
{
    if (!answer.isObject())
        return;
    const QJsonObject result = answer.toObject();
    // The uuid signs the user in once the code is bound: never in the log in full.
    qDebug().noquote() << maskedJson(result);
    baseValues->wxLoginUrl = result.value(QStringLiteral("weixinLoginUrl")).toString();
    baseValues->wxLoginUuid = result.value(QStringLiteral("uuid")).toString();
    emit sendLoginWxUrlResultSignal(QString());
}
