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
    switch (r.kind) {
    case ReplyKind::NotJson:
        return;
    case ReplyKind::Failure:
        emit sendLoginWxUrlResultSignal(r.errorMsg);
        return;
    case ReplyKind::TimedOut:
        emit sendLoginWxUrlResultSignal(timeoutResult());
        return;
    case ReplyKind::NetworkError:
        emit sendLoginWxUrlResultSignal(r.errorName);
        return;
    case ReplyKind::Success:
        break;
    }
    if (!r.result.isObject())
        return;
    const QJsonObject result = r.result.toObject();
    // The uuid signs the user in once the code is bound: never in the log in full.
    qDebug().noquote() << maskedJson(result);
    baseValues->wxLoginUrl = result.value(QStringLiteral("weixinLoginUrl")).toString();
    baseValues->wxLoginUuid = result.value(QStringLiteral("uuid")).toString();
    emit sendLoginWxUrlResultSignal(QString());
}
