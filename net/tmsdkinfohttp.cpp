#include "tmsdkinfohttp.h"

#include "basevalues.h"

TmSDKInfoHttp::TmSDKInfoHttp(QObject* parent) : HttpHelper(parent) {}

void TmSDKInfoHttp::send()
{
    get(baseValues->serviceUrl + QStringLiteral("tencent-meeting/user/sdkInit?access_token=")
        + queryValue(baseValues->serviceAccessToken));
}

void TmSDKInfoHttp::clearFields()
{
    baseValues->sdkId.clear();
    baseValues->sdkToken.clear();
    baseValues->ssoUrl.clear();
}

void TmSDKInfoHttp::handleReply(QNetworkReply* reply, QByteArray body, int status)
{
    const ReplyOutcome r = classifyReply(reply, body, status, "TmSDKInfoHttp error code:",
                                         "TmSDKInfoHttp error:", "TmSDKInfoHttp error:");
    switch (r.kind) {
    case ReplyKind::NotJson:
        return;
    case ReplyKind::Failure:
        clearFields();
        emit sendTmSdkInfoResultSignal(QStringLiteral("error:") + r.errorMsg);
        return;
    case ReplyKind::TimedOut:
        clearFields();
        emit sendTmSdkInfoResultSignal(timeoutResult());
        return;
    case ReplyKind::NetworkError:
        clearFields();
        emit sendTmSdkInfoResultSignal(QStringLiteral("error:") + r.errorName);
        return;
    case ReplyKind::Success:
        break;
    }
    const QJsonObject result = r.result.toObject();
    baseValues->sdkId = result.value(QStringLiteral("sdkId")).toString();
    baseValues->sdkToken = result.value(QStringLiteral("sdkToken")).toString();
    baseValues->ssoUrl = result.value(QStringLiteral("ssoUrl")).toString();
    emit sendTmSdkInfoResultSignal(QString());
}
