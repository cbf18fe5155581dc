#include "servicetokenhttp.h"

#include <QDebug>

#include "basevalues.h"

ServiceTokenHttp::ServiceTokenHttp(QObject* parent) : HttpHelper(parent) {}

void ServiceTokenHttp::sendServiceToken()
{
    const QString url = baseValues->serviceUrl
        + QStringLiteral("oauth/token?grant_type=client_credentials&response_type=token")
        + QStringLiteral("&client_id=") + queryValue(baseValues->clientId)
        + QStringLiteral("&client_secret=") + queryValue(baseValues->clientSecret);
    post(url, QByteArray());
}

void ServiceTokenHttp::handleReply(QNetworkReply* reply, QByteArray body, int status)
{
    const ReplyOutcome r = classifyReply(reply, body, status, "ServiceToken error code:",
                                         "service token error:", nullptr);
    switch (r.kind) {
    case ReplyKind::NotJson:
        return;
    case ReplyKind::Failure:
        emit sendServiceTokenResultSignal(r.errorMsg);
        return;
    case ReplyKind::TimedOut:
        emit sendServiceTokenResultSignal(timeoutResult());
        return;
    case ReplyKind::NetworkError:
        emit sendServiceTokenResultSignal(r.errorName);
        qDebug().noquote() << QStringLiteral("service token fail! error message = %1").arg(r.errorName);
        return;
    case ReplyKind::Success:
        break;
    }
    baseValues->serviceAccessToken = r.object.value(QStringLiteral("access_token")).toString();
    const QJsonValue expiresIn = r.object.value(QStringLiteral("expires_in"));
    baseValues->serviceExpiresIn = expiresIn.isDouble() ? expiresIn.toInt() : 0;
    emit sendServiceTokenResultSignal(QString());
}
