#include "tmmtgcreatehttp.h"

#include "basevalues.h"

TmMtgCreateHttp::TmMtgCreateHttp(QObject* parent)
    : HttpHelper(parent, LogLines::named("TmMtgCreate"), FailureTexts::ErrorPrefixed)
{
}

void TmMtgCreateHttp::send(const QString& tenantInfo, const QString& body)
{
    postJson(baseValues->serviceUrl + QStringLiteral("tencent-meeting/meeting/createMeeting?tenant_info=") +
                 queryValue(tenantInfo),
             baseValues->gatewayAccessToken, body.toUtf8());
}

void TmMtgCreateHttp::onSuccess(const QJsonValue& result, const QJsonObject&)
{
    if (result.isObject())
        emit sendTmMtgCreateResultSignal(QStringLiteral("result:") + compactJson(result.toObject()));
    else if (result.isString())
        emit sendTmMtgCreateResultSignal(QStringLiteral("result:") + result.toString());
}
