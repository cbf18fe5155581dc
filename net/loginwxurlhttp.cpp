#include "loginwxurlhttp.h"

#include <QDebug>

#include "basevalues.h"
#include "logmask.h"

LoginWxUrlHttp::LoginWxUrlHttp(QObject* parent) : HttpHelper(parent) {}

void LoginWxUrlHttp::sendWxLoginUrl()
{
    post(baseValues->idmUrl + QStringLiteral("api/user/getWeixinLoginUrl"),
         "slightFlag=videoMeeting");
}

void LoginWxUrlHttp::handleReply(QNetworkReply* reply, QByteArray body, int status)
{
    const ReplyOutcome r = classifyReply(reply, body, status, "LoginWxUrl error code:",
                                         "LoginWxUrl error:", "LoginWxUrl error:");
    if (settleUnsuccessful(r, [this](const QString& text) { emit sendLoginWxUrlResultSignal(text); }))
        return;
    if (!r.result.isObject())
        return;
    const QJsonObject result = r.result.toObject();
    // The uuid signs the user in once the code is bound: never in the log in full.
    qDebug().noquote() << maskedJson(result);
    baseValues->wxLoginUrl = result.value(QStringLiteral("weixinLoginUrl")).toString();
    baseValues->wxLoginUuid = result.value(QStringLiteral("uuid")).toString();
    emit sendLoginWxUrlResultSignal(QString());
}
