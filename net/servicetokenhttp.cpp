#include "servicetokenhttp.h"

#include "basevalues.h"

ServiceTokenHttp::ServiceTokenHttp(QObject* parent)
    : HttpHelper(parent, LogLines{"ServiceToken error code:", "service token error:",
                                  "service token fail! error message ="})
{
}

void ServiceTokenHttp::sendServiceToken()
{
    const QString url = baseValues->serviceUrl +
                        QStringLiteral("oauth/token?grant_type=client_credentials&response_type=token") +
                        QStringLiteral("&client_id=") + queryValue(baseValues->clientId) +
                        QStringLiteral("&client_secret=") + queryValue(baseValues->clientSecret);
    post(url, QByteArray());
}

// The OAuth answer carries the token beside "success", not in "result".
void ServiceTokenHttp::onSuccess(const QJsonValue&, const QJsonObject& reply)
{
    baseValues->serviceAccessToken = reply.value(QStringLiteral("access_token")).toString();
    const QJsonValue expiresIn = reply.value(QStringLiteral("expires_in"));
    baseValues->serviceExpiresIn = expiresIn.isDouble() ? expiresIn.toInt() : 0;
    emit sendServiceTokenResultSignal(QString());
}
